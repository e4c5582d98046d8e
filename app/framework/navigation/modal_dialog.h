#pragma once

#include <QCoroTask>

class QDialog;

namespace quorvantis::framework {

// Shows dialog modal to its window and gives its result code when it closes; the dialog is deleted
// afterwards.
QCoro::Task<int> showModalDialog(QDialog* dialog);

} // namespace quorvantis::framework
