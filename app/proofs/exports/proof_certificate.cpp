/*
 * Creates, caches, opens and saves the PDF certificate of a proof. generateProofCertificate opens
 * the cached one when the detail's state names it; otherwise it settles the password and starts a
 * CertificateRun, which takes a CertificateBuild through openArchive, drawPdf and keep under the
 * progress dialog. Both ways deliver through saveCertificatePdf, which tries the viewer, a save
 * dialog and the documents folder. The detail's state links the calls: checkPdfCache and a run
 * fill in the cached file, and a failed opening clears it.
 */
#include "proofs/exports/proof_certificate.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "navigation/snack_bar.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "platform/url_launcher.h"
#include "platform/url_launcher_provider.h"
#include "proofs/decrypt/decrypted_archive.h"
#include "proofs/detail/centred_sheet.h"
#include "proofs/detail/certificate_key_dialog.h"
#include "proofs/detail/error_details_dialog.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/exports/certificate_build.h"
#include "proofs/exports/decrypt_progress_dialog.h"
#include "proofs/exports/private_temporary_file.h"
#include "proofs/exports/proof_certificate_service.h"
#include "proofs/pdf/pdf_language.h"
#include "shell/notifications/notification_providers.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/text_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QUrl>
#include <exception>

namespace quorvantis::proofs {

using framework::Localisation;
using notarisation::NotarisationRecord;
using namespace std::chrono_literals;

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// One run under its dialog: the build's phases, then the detail's state, the notification and the PDF.
class CertificateRun {
public:
    // Copies the record and fixes the PDF language at the start, so a change in the detail during
    // the run does not reach a half-built certificate.
    CertificateRun(NotarisationBundleDetail& detail, std::shared_ptr<const ProofCertificateService> service,
                   QString password)
        : m_detail(&detail)
        , m_guard(&detail)
        , m_localisation(detail.localisation())
        , m_service(std::move(service))
        , m_record(detail.record())
        , m_password(std::move(password))
        , m_language(currentPdfLanguage(detail.localisation())) {}

    QCoro::Task<> run();

private:
    bool mounted() const { return m_guard.mounted(); }
    // Drops the change when the detail has gone; the run itself goes on, so the PDF can still be
    // finished and cached.
    void update(const std::function<void(BundleDetailState&)>& change) {
        if (mounted()) {
            m_detail->updateState(change);
        }
    }
    CertificateBuild::Held held() const;
    void openDialog();
    void closeDialog();
    void takeDecryption(const CertificateBuild& build);
    QCoro::Task<> notify(bool success);

    QPointer<NotarisationBundleDetail> m_detail;
    framework::MountedGuard m_guard;
    const Localisation& m_localisation;
    std::shared_ptr<const ProofCertificateService> m_service;
    const NotarisationRecord m_record;
    const QString m_password;
    const QString m_language;
    // Owned by the run and lent to the dialog, which holds it through a QPointer and so notices
    // when the run ends first.
    std::unique_ptr<CertificateProgress> m_progress = std::make_unique<CertificateProgress>();
    // Not owned: it turns null when the dialog is destroyed, for instance because it was closed
    // during the run.
    QPointer<DecryptProgressDialog> m_dialog;
};

// Collects what the detail has already decrypted as the build's starting point. It dereferences
// m_detail without a check, so it must be called while the detail exists.
CertificateBuild::Held CertificateRun::held() const {
    const BundleDetailState& state = m_detail->state();
    CertificateBuild::Held held;
    held.key = state.archiveKey;
    // Decrypted data counts only together with its key. A state without one is passed on as not
    // decrypted, which matches the test in generateProofCertificate that makes it look for a
    // password.
    held.decrypted = state.isDecrypted && state.archiveKey.has_value();
    // The detail's list also holds the proof's timestamp files, which are not archive entries:
    // names a, b, t with proof file t give a, b. The file map below is passed on unfiltered.
    for (const QString& name : state.decryptedFileNames) {
        if (!state.proofFileNames.contains(name)) {
            held.archiveNames.append(name);
        }
    }
    held.files = state.decryptedFiles;
    held.metadata = state.decryptedMetadata;
    return held;
}

void CertificateRun::openDialog() {
    QWidget& host = m_detail->host();
    auto* dialog = new DecryptProgressDialog(m_localisation, *m_progress);
    // A host 1000 pixels high limits the dialog to 820.
    dialog->setHeightLimit(static_cast<int>(host.height() * 0.82));
    m_dialog = dialog;
    // Started on its own so that the run need not wait for the sheet to end. Host and dialog are
    // passed as parameters, which a coroutine stores in its frame; captures would be lost with the
    // temporary lambda.
    framework::startDetached([](QWidget& on, QWidget* content) -> QCoro::Task<> {
        co_await showCentredSheet(on, content, 560, false, framework::Palette::white.name());
    }(host, dialog));
}

// Does nothing when the dialog is already destroyed or the detail gone, so success and failure can
// both call it without checking.
void CertificateRun::closeDialog() {
    if (mounted() && !m_dialog.isNull()) {
        framework::BottomSheet::closeEnclosing(*m_dialog);
    }
}

// The detail shows what this run decrypted as its own decryption would: the archive's entries, then the
// proof's timestamp files.
void CertificateRun::takeDecryption(const CertificateBuild& build) {
    // Nothing was newly decrypted in this run, so the detail's state stays as it is.
    if (!build.decryptedNow()) {
        return;
    }
    QStringList names = build.archiveNames();
    QHash<QString, QByteArray> files = build.files();
    // Must run before the update, because it works on the local copies stored there. The names it
    // returns become proofFileNames, by which held() later tells timestamp files from archive
    // entries.
    const QStringList proofFiles = DecryptedArchive::addTimestampFiles(m_record, files, names);
    update([&](BundleDetailState& shown) {
        shown.decryptedFileNames = names;
        shown.proofFileNames = proofFiles;
        shown.decryptedFiles = files;
        shown.decryptedMetadata = build.metadata();
        shown.archiveKey = build.key();
        shown.isDecrypted = true;
    });
}

// The service is reached through the detail's container, so without a mounted detail there is no
// notification. A null service simply means none is sent.
QCoro::Task<> CertificateRun::notify(bool success) {
    if (QCoreApplication::instance() == nullptr || !mounted()) {
        co_return;
    }
    shell::NotificationService* notifications =
        m_detail->container().read(shell::notificationServiceProvider);
    if (notifications != nullptr) {
        co_await notifications->notifyDocumentResult(success, m_record.title);
    }
}

QCoro::Task<> CertificateRun::run() {
    // held() needs the live detail, so it is read here, before the run first suspends.
    CertificateBuild build(m_service, m_localisation, *m_progress, m_record, m_language, m_password, held());
    openDialog();
    if (m_service->parts().onRunStarted) {
        m_service->parts().onRunStarted(*m_progress);
    }
    // C++ does not allow co_await in a catch block, so the text is kept here and the failure is
    // handled after the try.
    std::optional<QString> failure;
    try {
        co_await build.openArchive();
        const QByteArray pdf = co_await build.drawPdf();
        const QString cacheFile = co_await build.keep(pdf);
        // Only now, with the PDF drawn and kept, is the decryption handed to the detail; a failure
        // in one of the three steps above leaves its decrypted state as it was.
        takeDecryption(build);
        m_progress->setProgress(1.0, m_localisation.tr(CertificateBuild::detailKey("certificat_disponible")));
        m_progress->log(LogLevel::success,
                        m_localisation.tr(CertificateBuild::detailKey("processus_complete_a_100_affichage")));
        // Keeps the full bar in view for a moment; the dialog closes only after this pause and the
        // notification.
        co_await m_service->parts().pause(400ms);
        co_await notify(true);
        closeDialog();
        update([cacheFile](BundleDetailState& shown) {
            shown.certificateCached = true;
            shown.cachedCertificateFile = cacheFile;
        });
        // Closed before the delivery, which may wait for the user in a save dialog.
        m_progress->close();
        if (mounted()) {
            co_await saveCertificatePdf(*m_detail, pdf, certificateFileName(m_record));
        }
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    // After a failure before delivery this is the first close; after a success it is the second.
    m_progress->close();
    if (!failure) {
        co_return;
    }
    co_await notify(false);
    closeDialog();
    m_service->parts().console(QStringLiteral("Error generating PDF: ") + *failure);
    if (mounted()) {
        co_await ErrorDetailsDialog::show(m_detail->host(), m_localisation, *failure);
    }
}

} // namespace

// "C:\docs\report.zip" gives "Quorvantis_Preuve_report.pdf".
QString certificateFileName(const NotarisationRecord& record) {
    QString base = record.fileName;
    // Both separators are searched whatever the platform, since the record may come from another
    // one. With neither present lastIndexOf gives -1, so the cut starts at 0 and keeps the whole
    // name.
    base = base.mid(std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\')) + 1);
    QString kept;
    for (const QChar c : base) {
        // Drops characters that do not show, such as line breaks and direction overrides, which
        // could make the name read differently from what it is.
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            kept.append(c);
        }
    }
    // Removes each ".zip", not just a final one: "a.zip.b.zip" becomes "a.b". The match is
    // case-sensitive.
    kept.remove(QStringLiteral(".zip"));
    return QStringLiteral("Quorvantis_Preuve_") + kept + QStringLiteral(".pdf");
}

QCoro::Task<> generateProofCertificate(NotarisationBundleDetail& detail) {
    const BundleDetailState& state = detail.state();
    // Both are required, because the path may outlast the flag: checkPdfCache lowers only the flag
    // when the file is missing.
    if (state.certificateCached && state.cachedCertificateFile) {
        co_await openCachedCertificate(detail);
        co_return;
    }
    const framework::MountedGuard guard(&detail);
    // Stays empty when the detail already holds decrypted data and its key; the run then starts
    // from held().
    QString password;
    const auto service = detail.container().read(proofCertificateServiceProvider);
    // Whatever an earlier run did, without a key the archive can only be opened with the password: the
    // one the box keeps for this proof and user, else the one the user types.
    if (!state.isDecrypted || !state.archiveKey) {
        if (std::optional<QString> stored = service->storedPassword(detail.record().fileHash)) {
            password = std::move(*stored);
        } else {
            framework::TextController field;
            const std::optional<bool> answer =
                co_await CertificateKeyDialog::ask(detail.host(), detail.localisation(), field);
            // A cancel, a blank entry and a detail closed in the meantime all end here without a
            // message. Trimming serves this test only; the password is used with its spaces.
            if (!answer || !*answer || field.text().trimmed().isEmpty() || !guard.mounted()) {
                co_return;
            }
            password = field.text();
        }
    }
    // The run lives in this coroutine's frame and is awaited here, so it outlasts each suspension
    // inside run().
    CertificateRun run(detail, service, std::move(password));
    co_await run.run();
}

QCoro::Task<> openCachedCertificate(NotarisationBundleDetail& detail) {
    const framework::MountedGuard guard(&detail);
    // A copy, because the dialogs may suspend this coroutine and the state's own value can change
    // meanwhile.
    const std::optional<QString> file = detail.state().cachedCertificateFile;
    if (!file) {
        co_return;
    }
    const auto service = detail.container().read(proofCertificateServiceProvider);
    std::optional<QString> failure;
    try {
        const QByteArray pdf = service->readCertificateCache(*file);
        // An exception from the delivery is handled like an unreadable cache: both lead to a new
        // certificate.
        co_await saveCertificatePdf(detail, pdf, certificateFileName(detail.record()));
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!failure) {
        co_return;
    }
    service->parts().console(QStringLiteral("Error loading cached PDF: ") + *failure);
    if (!guard.mounted()) {
        co_return;
    }
    // Both fields are cleared before the restart; otherwise generateProofCertificate would come
    // straight back here with the same file.
    detail.updateState([](BundleDetailState& state) {
        state.certificateCached = false;
        state.cachedCertificateFile.reset();
    });
    // Detached because generateProofCertificate may itself be awaiting this function, which can
    // then finish first.
    framework::startDetached(generateProofCertificate(detail));
}

QCoro::Task<> checkPdfCache(NotarisationBundleDetail& detail) {
    const framework::MountedGuard guard(&detail);
    if (!guard.mounted()) {
        co_return;
    }
    const auto service = detail.container().read(proofCertificateServiceProvider);
    try {
        // The path depends on the fingerprint and the PDF language, so a certificate kept for
        // another language does not count as cached.
        const QString path = service->certificateCachePath(detail.record().fileHash,
                                                           currentPdfLanguage(detail.localisation()));
        const bool exists = QFile::exists(path);
        detail.updateState([exists, path](BundleDetailState& state) {
            state.certificateCached = exists;
            if (exists) {
                state.cachedCertificateFile = path;
            }
        });
    } catch (const std::exception& error) {
        service->parts().console(QStringLiteral("Error checking PDF cache: ") + errorText(error));
    }
    co_return;
}

// The PDF and its name are taken by value, since they are needed again after the viewer or the
// dialog has suspended the coroutine.
QCoro::Task<> saveCertificatePdf(NotarisationBundleDetail& detail, QByteArray pdf, QString fileName) {
    const framework::MountedGuard guard(&detail);
    const Localisation& localisation = detail.localisation();
    QWidget& host = detail.host();
    const auto service = detail.container().read(proofCertificateServiceProvider);
    framework::UrlLauncher* launcher = detail.container().read(framework::urlLauncherProvider);
    framework::FileSelector* files = detail.container().read(framework::fileSelectorProvider);
    bool done = false;
    try {
        // An exception here skips the viewer and the save dialog alike and leads straight to the
        // documents folder.
        const QString path = PrivateTemporaryFile::write(service->parts().temporaryFolder,
                                                         QStringLiteral("certificates"), fileName, pdf);
        // The viewer's copy goes when the application does.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [path] { QFile::remove(path); });
        const QString address = QUrl::fromLocalFile(path).toString();
        // Evaluation stops at the first refusal: without a launcher nothing is asked, and launch
        // is tried only after canLaunch agrees. A refusal falls through to the save dialog.
        if (launcher != nullptr && co_await launcher->canLaunch(address) &&
            co_await launcher->launch(address)) {
            done = true;
        } else if (files != nullptr) {
            framework::SaveFileRequest request;
            request.title = localisation.tr("ui.notarisation_bundle_detail.enregistrer_le_certificat_pdf");
            request.suggestedName = fileName;
            request.extensions = QStringList(QStringLiteral("pdf"));
            request.bytes = pdf;
            // The result is not looked at: a cancelled dialog also counts as done, so the
            // documents folder is not used after it.
            co_await files->saveFile(std::move(request));
            done = true;
        }
    } catch (const std::exception&) {
        // Handled below: the documents folder is the last place the PDF can go.
    }
    if (done) {
        co_return;
    }
    // Reached after an exception, or when the viewer did not open and there is no file selector.
    // It stands outside the try, so a failure here goes to the caller, where run() and
    // openCachedCertificate turn it into their failure text.
    const QString path = service->writeToDocuments(fileName, pdf);
    // The file is written even when the detail has gone; only the message needs its host.
    if (guard.mounted()) {
        framework::SnackBar::showOn(
            host,
            localisation.tr("ui.notarisation_bundle_detail.pdf_enregistre_dans_documents",
                            {{QStringLiteral("path"), path}}),
            {std::chrono::milliseconds(5000), framework::Palette::successGreen, framework::Palette::white});
    }
}

} // namespace quorvantis::proofs
