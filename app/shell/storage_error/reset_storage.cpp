/*
 * Wipes the application's local data on request and ends the process once that has worked. The
 * public coroutine asks for confirmation, hands over to removeLocalStorage, then shows either a
 * tally or the text of the error that stopped it. The deleting helpers signal failure by throwing,
 * and one try block around them turns that into a report. The dialogs share one builder that only
 * constructs them; the coroutine shows and awaits them. The screen can go away during an await, so
 * it is checked again before it is used.
 */
#include "shell/storage_error/reset_storage.h"

#include "errors/app_exception.h"
#include "hosted/hosted_auth.h"
#include "localisation/localisation.h"
#include "navigation/modal_dialog.h"
#include "platform/secure_storage.h"
#include "shell/store/local_box.h"
#include "shell/store/local_store_names.h"
#include "tasks/mounted_guard.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

using framework::AppButton;
using framework::Localisation;

// Tally for the closing report: entries counts completed secure-storage removals, files counts the
// box files that were there and were deleted.
struct Removed {
    int entries = 0;
    int files = 0;
};

// A small modal dialog: a message and one or two buttons (the first accepts, the second rejects).
QDialog* messageDialog(QWidget& parent, const QString& objectName, const QString& title,
                       const QString& message, const QString& acceptLabel, const QString& rejectLabel = {}) {
    auto* dialog = new QDialog(&parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new framework::PlainLabel(message, dialog);
    text->setObjectName(objectName + QStringLiteral("Message"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // An empty rejectLabel means no second button, as in the report, where there is nothing left
    // to refuse.
    if (!rejectLabel.isEmpty()) {
        auto* reject =
            new AppButton(objectName + QStringLiteral("Cancel"), rejectLabel, AppButton::Kind::text, dialog);
        QObject::connect(reject, &QPushButton::clicked, dialog, &QDialog::reject);
        buttons->addWidget(reject);
    }
    auto* accept =
        new AppButton(objectName + QStringLiteral("Accept"), acceptLabel, AppButton::Kind::filled, dialog);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(accept);
    layout->addLayout(buttons);
    return dialog;
}

// Deletes one file of the box when it is there; a file that stays is a failure.
bool removeBoxFile(const QString& path) {
    QFile file(path);
    // A missing file is not an error: SQLite's side files may be absent, and another attempt after
    // a failure can find some files already gone.
    if (!file.exists()) {
        return false;
    }
    if (!file.remove()) {
        throw framework::AppException(
            QStringLiteral("Suppression impossible de %1 : %2").arg(path, file.errorString()));
    }
    return true;
}

QStringList boxFiles(const QString& folder) {
    const QString box = LocalBox::filePathFor(folder, QString::fromLatin1(kSecureVaultBoxName));
    // SQLite's write-ahead log and its index sit beside the box and belong to it.
    return {box, box + QStringLiteral("-wal"), box + QStringLiteral("-shm")};
}

QDialog* confirmationDialog(QWidget& screen, const Localisation& localisation) {
    return messageDialog(screen, QStringLiteral("resetStorageConfirmDialog"),
                         localisation.tr("ui.main.reinitialiser_le_stockage"),
                         localisation.tr("ui.main.la_reinitialisation_efface_les_donnees_locales"),
                         localisation.tr("ui.main.reinitialiser_et_quitter"),
                         localisation.tr("ui.main.annuler"));
}

// done picks only the label of the single button: quit after a success, when the caller ends the
// application, close after a failure, when it stays open.
QDialog* reportDialog(QWidget& screen, const Localisation& localisation, const QString& report, bool done) {
    return messageDialog(screen, QStringLiteral("resetStorageReportDialog"),
                         localisation.tr("ui.main.reinitialiser_le_stockage"), report,
                         done ? localisation.tr("ui.main.quitter") : localisation.tr("ui.main.fermer"));
}

QString doneReport(const Localisation& localisation, Removed removed) {
    return localisation.tr("ui.main.stockage_reinitialise",
                           {{QStringLiteral("entries"), QString::number(removed.entries)},
                            {QStringLiteral("files"), QString::number(removed.files)}});
}

QString failureReport(const Localisation& localisation, const std::exception& error) {
    return localisation.tr("ui.main.la_reinitialisation_a_echoue",
                           {{QStringLiteral("error"), localisation.displayText(error)}});
}

// The coroutines below build every argument before their awaits: GCC 12 mishandles braced temporaries
// inside coroutine frames.
QCoro::Task<Removed> removeLocalStorage(ResetStorageContext& context) {
    Removed removed;
    // The order decides what a failure leaves behind: a throw here skips the sign-out and the
    // files, and a throw from the sign-out skips the files. Another attempt starts again from the
    // first entry.
    for (const char* entry : kOwnSecureStorageEntries) {
        co_await context.secureStorage.remove(QString::fromLatin1(entry));
        ++removed.entries;
    }
    // The fallback application never started the hosted authentication; it is brought up here only to
    // sign out, so the next start restores no user.
    co_await context.hostedAuth.initialize();
    co_await context.hostedAuth.signOut();
    const QStringList files = boxFiles(context.boxFolder);
    for (const QString& path : files) {
        // With the box and its -wal file present but no -shm file, the calls give true, true and
        // false, so files ends at 2.
        removed.files += removeBoxFile(path) ? 1 : 0;
    }
    co_return removed;
}

} // namespace

QCoro::Task<> resetStorage(QWidget& screen, const Localisation& localisation, ResetStorageContext context) {
    // Taken before the first await, because screen may be destroyed while the coroutine is
    // suspended and the reference alone could not tell.
    const framework::MountedGuard guard(&screen);
    const int confirmed = co_await framework::showModalDialog(confirmationDialog(screen, localisation));
    if (confirmed != QDialog::Accepted || !guard.mounted()) {
        co_return;
    }
    QString report;
    bool done = false;
    // The handler only fills in report, because C++ does not allow co_await inside a catch block;
    // the dialog is awaited afterwards.
    try {
        const Removed removed = co_await removeLocalStorage(context);
        report = doneReport(localisation, removed);
        done = true;
    } catch (const std::exception& error) {
        report = failureReport(localisation, error);
    }
    // Without a screen the report is dropped, yet a completed reset still goes on to quit.
    if (guard.mounted()) {
        co_await framework::showModalDialog(reportDialog(screen, localisation, report, done));
    }
    if (done) {
        context.quit();
    }
}

} // namespace quorvantis::shell
