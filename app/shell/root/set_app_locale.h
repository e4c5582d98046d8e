#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quorvantis::shell {

// Switches the interface of the application that holds context to locale (a language code) and
// remembers it for the next start. Throws an AppException when context is not under the application
// root, the language is not one of the ten, or the choice cannot be saved. The current language changes
// nothing; another rebuilds the home screen,
// so a caller inside it checks a MountedGuard before touching its widgets afterwards.
QCoro::Task<> setAppLocale(QWidget& context, QString locale);

} // namespace quorvantis::shell
