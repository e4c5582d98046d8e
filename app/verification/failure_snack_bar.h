#pragma once

#include <QCoroTask>

class QWidget;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::verification {

// Waits for work; when it fails while host is still shown, a red snack bar of four seconds shows the
// text of key with the error's text as "e" over host's window.
QCoro::Task<> runShowingFailure(QWidget& host, const framework::Localisation& localisation,
                                QCoro::Task<> work, const char* key);

} // namespace quorvantis::verification
