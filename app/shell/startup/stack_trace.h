#pragma once

#include <QString>

namespace quorvantis::shell {

// The current call stack as text, one frame a line, for the crash and start-up logs.
QString currentStackTrace();

} // namespace quorvantis::shell
