#pragma once

#include <QString>
#include <exception>

namespace quorvantis::framework {

// How a caught failure reads as text: a plain error (AppException) as "Exception: " + its message, which
// screens strip again for display; any other error as its own text (a hosted refusal as "code: message").
QString errorTextForm(const std::exception& error);

} // namespace quorvantis::framework
