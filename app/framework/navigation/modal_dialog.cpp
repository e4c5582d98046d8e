/*
 * Suspends the caller until the dialog emits finished, so events keep running meanwhile and
 * deferred deletion is requested only after that signal.
 */
#include "navigation/modal_dialog.h"

#include "tasks/mounted_guard.h"

#include <QCoroSignal>
#include <QDialog>

namespace quorvantis::framework {

QCoro::Task<int> showModalDialog(QDialog* dialog) {
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    MountedGuard::markRemoved(*dialog);
    dialog->deleteLater();
    co_return result;
}

} // namespace quorvantis::framework
