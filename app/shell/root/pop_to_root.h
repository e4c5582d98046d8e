#pragma once

class QWidget;

namespace quorvantis::shell {

// Brings the application that holds context back to its start: the root navigator pops to its first
// route, and when that is not "/", "/" replaces the whole stack. Throws an AppException when context
// is not under the application root.
void popToRoot(const QWidget& context);

} // namespace quorvantis::shell
