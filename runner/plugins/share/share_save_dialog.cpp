/*
 * Runs one save dialog without blocking: offer sets it up, opens it and returns, and the finished
 * handler later reads the bytes, writes them and gives the answer. m_dialog is a QPointer, so it
 * turns null by itself when the dialog is destroyed, and only then does offer accept another
 * request.
 */
#include "share_save_dialog.h"

#include "new_file_dialog.h"
#include "whole_file_writer.h"

#include <QFileInfo>

namespace quorvantis::runner {

ShareSaveDialog::~ShareSaveDialog() {
    delete m_dialog;
}

void ShareSaveDialog::offer(const QString& subject, const QString& fileName, Source source,
                            const channels::MethodResponder& responder) {
    if (m_dialog) {
        responder.error(QStringLiteral("busy"), QStringLiteral("A share dialog is already open."));
        return;
    }
    QFileDialog* dialog = newFileDialog(kDialogName);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setWindowTitle(subject);
    // The suffix is what follows the last dot: report.tar.gz gives gz, the filter "GZ (*.gz)" and
    // gz as the extension for a name typed without one. A name without a suffix leaves the dialog
    // unfiltered.
    const QString suffix = QFileInfo(fileName).suffix();
    if (!suffix.isEmpty()) {
        dialog->setNameFilter(suffix.toUpper() + QStringLiteral(" (*.") + suffix + QStringLiteral(")"));
        dialog->setDefaultSuffix(suffix);
    }
    dialog->selectFile(fileName);
    m_dialog = dialog;
    // The source and responder are kept in this connection, since offer has returned by the time
    // the user chooses.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, source = std::move(source), responder](int result) {
                         const QStringList chosen = dialog->selectedFiles();
                         if (result != QDialog::Accepted || chosen.isEmpty()) {
                             responder.success(QStringLiteral("dismissed"));
                             return;
                         }
                         QString failure;
                         const std::optional<QByteArray> bytes = source(failure);
                         if (!bytes) {
                             responder.error(QStringLiteral("read_failed"), failure);
                             return;
                         }
                         failure = writeWholeFile(chosen.first(), *bytes);
                         // Success is a null string, not merely an empty one, so an error with
                         // empty text still counts as a failure.
                         if (failure.isNull()) {
                             responder.success(QStringLiteral("success"));
                         } else {
                             responder.error(QStringLiteral("write_failed"), failure);
                         }
                     });
    dialog->open();
}

} // namespace quorvantis::runner
