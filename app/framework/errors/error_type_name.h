#pragma once

#include <QString>
#include <exception>

namespace quorvantis::framework {

// The readable name of an error's dynamic type ("quorvantis::framework::HttpError"), for log lines that
// name the kind of failure without its text.
QString errorTypeName(const std::exception& error);

} // namespace quorvantis::framework
