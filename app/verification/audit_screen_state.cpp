/*
 * Holds the verifier's data and runs its long tasks as coroutines: checking a ledger record,
 * decrypting its archive, saving either form and exporting a web capture report. The tasks write
 * the state's fields and emit changed(), on which the pages redraw. Data sets the order:
 * verifyTransaction() fills downloadedArchive, decryptDownloadedArchive() turns it into
 * openedArchive and captureReport, and the export reads those. A task can resume after the object
 * is gone or a new search has begun, so it notes m_generation before waiting and compares it
 * before writing its results.
 */
#include "verification/audit_screen_state.h"

#include "errors/app_exception.h"
#include "errors/format_error.h"
#include "identity/services/invalid_ledger_id_error.h"
#include "localisation/localisation.h"
#include "network/http_client.h"
#include "network/http_error.h"
#include "network/http_request.h"
#include "platform/file_selector.h"
#include "proofs/pdf/pdf_language.h"
#include "tasks/run_in_worker.h"
#include "vault/display/pqc_algorithm_label.h"
#include "verification/capture_report.h"
#include "verification/ledger_reply_check.h"
#include "widgets/text_controller.h"

#include <QCoroTimer>
#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

namespace quorvantis::verification {

namespace {

using framework::Localisation;

// Gives -1 for anything but 0-9 and a-f. Capitals are refused as well, which is why
// signedMessage() lower-cases its input first.
int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') {
        return c.unicode() - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c.unicode() - u'a' + 10;
    }
    return -1;
}

// What the notarisation signed: the anchored fingerprint read two hex digits at a time (a last single
// digit makes a byte of its own), after lower-casing.
QByteArray signedMessage(const QString& fileHash) {
    const QString lower = fileHash.toLower();
    QByteArray message;
    message.reserve((lower.size() + 1) / 2);
    // For "abc" the first pass reads a and b, 10 * 16 + 11 = 171, and the second reads c alone,
    // 12: two bytes, as reserved by (3 + 1) / 2. An empty fingerprint gives an empty message.
    for (qsizetype i = 0; i < lower.size(); i += 2) {
        int value = 0;
        for (qsizetype j = i; j < std::min(i + 2, lower.size()); ++j) {
            const int digit = hexDigit(lower.at(j));
            if (digit < 0) {
                throw framework::FormatError(
                    QStringLiteral("Caractère hexadécimal invalide à la position %1 de l'empreinte.").arg(j));
            }
            value = value * 16 + digit;
        }
        message.append(char(value));
    }
    return message;
}

QCoro::Task<> realPause(std::chrono::milliseconds duration) {
    co_await QCoro::sleepFor(duration);
}

// A failure of one password attempt: the caller decides whether to try the trimmed form.
QCoro::Task<std::optional<QByteArray>> tryDecrypt(QByteArray archive, QString password) {
    // A wrong password and a damaged archive both come back as nullopt, so the caller cannot tell
    // them apart.
    try {
        co_return co_await identity::ArchiveService::decryptArchive(std::move(archive), std::move(password));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace

AuditScreenState::AuditScreenState(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_txidField(new framework::TextController(this))
    , m_passwordField(new framework::TextController(this))
    , m_expectedFingerprintField(new framework::TextController(this))
    , m_authorKeyField(new framework::TextController(this))
    , m_http(std::make_shared<framework::HttpClient>()) {
    // verifyTransaction() calls pause without testing it, so it must be filled here.
    if (!m_parts.pause) {
        m_parts.pause = realPause;
    }
}

AuditScreenState::~AuditScreenState() = default;

QString AuditScreenState::text(const char* key) const {
    return m_parts.localisation->tr(key);
}

bool AuditScreenState::comparisonMismatch() const {
    // Both results are optional, and an empty optional does not equal false: a comparison the user
    // did not ask for is no mismatch. Only a value that was typed and differs counts.
    return signatureVerified && (expectedFingerprintMatches == false || authorKeyMatches == false);
}

void AuditScreenState::failVerification(const QString& message) {
    verificationFailed = true;
    isVerifying = false;
    // remove() edits in place, hence the copy. The marker goes wherever it stands: "Exception:
    // timeout" is shown as "timeout".
    statusText = QString(message).remove(QStringLiteral("Exception: "));
    emit changed();
}

QCoro::Task<> AuditScreenState::verifyTransaction() {
    const QString txid = m_txidField->text().trimmed();
    if (txid.isEmpty()) {
        co_return;
    }
    // Raising the number makes every task begun earlier stale. An empty field returns before this
    // point, so it leaves a running check alone.
    const quint64 generation = ++m_generation;
    const QPointer<AuditScreenState> self(this);
    // self is tested first, so m_generation is not read from a state that has been destroyed. This
    // must be asked again after each wait, before any member is touched.
    const auto current = [self, generation] {
        return self && self->m_generation == generation;
    };
    verifiedTxid = txid;
    isVerifying = true;
    // With signatureVerified down, the download and decrypt cards leave the page at the next
    // changed() and stay away until the new check has succeeded.
    verificationFailed = archiveAnalysed = fingerprintChecked = signatureVerified = proofOnlyMode = false;
    decryptFailed = false;
    downloadedArchive.reset();
    openedArchive.reset();
    signerPublicKey.reset();
    shownFingerprint.reset();
    expectedFingerprintMatches.reset();
    authorKeyMatches.reset();
    savedArchivePath.reset();
    decryptedZip.reset();
    savedDecryptedPath.reset();
    decryptStatusText.clear();
    statusText = text("ui.audit_screen.connexion_a_la_blockchain");
    emit changed();

    // Kept by the frame: the request and the pauses may outlive the state.
    const std::shared_ptr<framework::HttpClient> http = m_http;
    const Pause pause = m_parts.pause;
    framework::HttpResponse response;
    std::optional<QString> networkError;
    try {
        const QUrl address(identity::ArchiveService::fetchArweaveRaw(m_parts.gatewayOrigin, txid));
        response = co_await http->send(
            framework::HttpRequest::get(address).withInactivityLimit(m_parts.inactivityLimit));
    } catch (const identity::InvalidLedgerIdError&) {
        networkError = text("ui.audit_screen.identifiant_de_transaction_invalide");
    } catch (const framework::HttpError&) {
        // The client's own text is the system's French whatever the language.
        networkError = text("ui.audit_screen.reseau_indisponible");
    } catch (const std::exception& error) {
        networkError = QString::fromUtf8(error.what());
    }
    if (!current()) {
        co_return;
    }
    if (networkError) {
        failVerification(*networkError);
        co_return;
    }
    // Any other status ends the check, including other 2xx codes such as 202.
    if (response.statusCode != 200) {
        failVerification(text("ui.audit_screen.transaction_introuvable_ou_reseau_indisp"));
        co_return;
    }
    // Set as soon as the ledger has answered, before the content is judged. It keeps the report
    // card and the new-search button on the page even if a later step fails.
    archiveAnalysed = true;
    statusText = text("ui.audit_screen.analyse_de_l_archive_cryptographique");
    emit changed();

    // Parsing runs in a worker, which keeps the interface responsive. The reply is moved into it,
    // so response must not be used after this call.
    const LedgerReplyCheck check = co_await framework::runInWorker(
        [](framework::HttpResponse reply) { return LedgerReplyCheck::fromResponse(reply); },
        std::move(response));
    if (!current()) {
        co_return;
    }
    // The worker returns an error without a final wording; the text is chosen here, from the
    // current localisation.
    if (check.recordError) {
        failVerification(check.recordError->text(*m_parts.localisation));
        co_return;
    }
    // These values are what the record claims. They are shown while the check goes on, but only
    // signatureVerified says that they hold together.
    signerPublicKey = check.publicKey;
    signatureAlgorithm = check.pqcAlgorithm;
    signatureHex = check.signature;
    emit changed();

    const QString expected = m_expectedFingerprintField->text().trimmed();
    if (check.proofOnly) {
        proofOnlyMode = true;
        downloadedArchive.reset();
        // In this branch the fingerprint shown is the one stated in the record, as there is no
        // archive to compute it from. The other branch shows the computed one.
        shownFingerprint = check.fileHash;
        // The anchored fingerprint is all there is to compare an expected one with.
        if (!expected.isEmpty()) {
            expectedFingerprintMatches = check.fileHash.trimmed().toLower() == expected.toLower();
        }
        fingerprintChecked = true;
        statusText = text("ui.audit_screen.preuve_seule_verification_de_la");
        emit changed();
    } else {
        if (check.archiveError) {
            failVerification(check.archiveError->text(*m_parts.localisation));
            co_return;
        }
        downloadedArchive = check.archive;
        statusText = text("ui.audit_screen.calcul_du_hash_sha_256");
        emit changed();
        // computedHash already came back from the worker; the wait only leaves the status on
        // screen for a moment.
        co_await pause(kStepPause);
        if (!current()) {
            co_return;
        }
        // The downloaded bytes must give the fingerprint anchored in the record. If they do not,
        // the check ends before the signature is looked at and shownFingerprint stays empty.
        if (check.computedHash != check.fileHash) {
            failVerification(text("ui.audit_screen.echec_de_l_integrite_le"));
            co_return;
        }
        shownFingerprint = check.computedHash;
        if (!expected.isEmpty()) {
            // A difference from the expected value does not stop the check. It is kept for the
            // closing message, and letter case is ignored.
            expectedFingerprintMatches = check.computedHash.toLower() == expected.toLower();
        }
        fingerprintChecked = true;
        statusText = text("ui.audit_screen.verification_de_la_signature_post");
        emit changed();
    }

    co_await pause(kStepPause);
    if (!current()) {
        co_return;
    }
    QByteArray message;
    try {
        // An anchored fingerprint with a character that is not hexadecimal fails the check here,
        // before any signature is computed on it.
        message = signedMessage(check.fileHash);
    } catch (const framework::FormatError& error) {
        failVerification(error.message());
        co_return;
    }
    // The signature covers the anchored fingerprint, not the archive itself. An archive is bound
    // to it only through the equality of hashes tested above; for a proof-only record the
    // fingerprint alone is proven.
    if (!signatureService.verifyPqcSignature(signatureAlgorithm, message, check.publicKey, check.signature)) {
        failVerification(
            m_parts.localisation->tr("ui.audit_screen.echec_de_la_signature_la",
                                     {{QStringLiteral("PqcService"),
                                       vault::pqcAlgorithmLabel(signatureAlgorithm.value_or(QString()))}}));
        co_return;
    }
    const QString authorKey = m_authorKeyField->text().trimmed();
    if (!authorKey.isEmpty()) {
        // Compared only now, because a matching key says something about the author only once the
        // signature has been verified with that key.
        authorKeyMatches = check.publicKey.toLower() == authorKey.toLower();
    }
    // Must come before the status text: comparisonMismatch() returns false while this flag is
    // down, and a divergence would then be announced as a plain success.
    signatureVerified = true;
    statusText = comparisonMismatch() ? text("ui.audit_screen.audit_valide_avec_divergence")
                                      : text("ui.audit_screen.audit_termine_avec_succes_l");
    isVerifying = false;
    emit changed();
}

QCoro::Task<> AuditScreenState::decryptDownloadedArchive() {
    const QString typed = m_passwordField->text();
    const QString trimmed = typed.trimmed();
    // The trimmed form serves here to refuse a password made only of spaces; the first attempt
    // still uses the text as typed.
    if (trimmed.isEmpty() || !downloadedArchive || downloadedArchive->isEmpty()) {
        co_return;
    }
    // The number is read but not raised: decryption belongs to the check now shown, and a new
    // check or search makes it stale.
    const quint64 generation = m_generation;
    const QPointer<AuditScreenState> self(this);
    const auto current = [self, generation] {
        return self && self->m_generation == generation;
    };
    isDecrypting = true;
    decryptStatusText = text("ui.audit_screen.dechiffrement_aes_256_en_cours");
    decryptFailed = false;
    decryptedZip.reset();
    savedDecryptedPath.reset();
    emit changed();

    // A copy held by the frame, since the field may be reset during the wait. QByteArray shares
    // its data, so the bytes themselves are not duplicated.
    const QByteArray archive = *downloadedArchive;
    // Proofs are sealed with the password as typed, web captures with the trimmed one.
    std::optional<QByteArray> plain = co_await tryDecrypt(archive, typed);
    // "abc " is tried with its space, then as "abc". The second attempt is left out when trimming
    // changes nothing or the task has become stale.
    if (!plain && trimmed != typed && current()) {
        plain = co_await tryDecrypt(archive, trimmed);
    }
    if (!current()) {
        co_return;
    }
    // Captures this unguarded, so it may be called only after current() has returned true, with no
    // wait in between.
    const auto fail = [this] {
        decryptFailed = true;
        isDecrypting = false;
        decryptStatusText = text("ui.audit_screen.mot_de_passe_incorrect_ou");
        emit changed();
    };
    if (!plain) {
        fail();
        co_return;
    }
    // Stored before the entries are read, so the card can already react to the decrypted bytes
    // while the worker decodes them.
    decryptedZip = *plain;
    emit changed();
    std::optional<identity::ZipArchive> decoded;
    try {
        decoded = co_await identity::ArchiveService::decodeZipInWorker(*plain);
    } catch (const std::exception&) {
        // An unreadable ZIP is reported on the card like a wrong password.
        decoded.reset();
    }
    if (!current()) {
        co_return;
    }
    if (!decoded) {
        fail();
        co_return;
    }
    // Must read the archive before the next line moves it away. An empty result means an ordinary
    // archive, for which the page lists the files.
    captureReport = CaptureReport::fromArchive(*decoded);
    openedArchive = std::move(*decoded);
    isDecrypting = false;
    decryptStatusText = captureReport ? text("ui.audit_screen.constat_web_detecte_archive_dechiffree")
                                      : text("ui.audit_screen.archive_dechiffree_avec_succes");
    emit changed();
}

QCoro::Task<std::optional<QString>> AuditScreenState::save(QByteArray bytes, QString title,
                                                           QString suggestedName, QString extension) {
    framework::SaveFileRequest request{
        std::move(title), std::move(suggestedName), {std::move(extension)}, std::move(bytes)};
    co_return co_await m_parts.fileSelector->saveFile(std::move(request));
}

QCoro::Task<> AuditScreenState::saveDownloadedArchive() {
    if (!downloadedArchive || downloadedArchive->isEmpty()) {
        co_return;
    }
    const quint64 generation = m_generation;
    const QPointer<AuditScreenState> self(this);
    isSavingArchive = true;
    emit changed();
    // The first twelve characters of the ID go into the name: "abcdefghijklmnop" gives
    // quorvantis_abcdefghijkl.bin.
    const QString name =
        QStringLiteral("quorvantis_") + m_txidField->text().trimmed().left(12) + QStringLiteral(".bin");
    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        path = co_await save(*downloadedArchive, text("ui.audit_screen.enregistrer_l_archive_chiffree"), name,
                             QStringLiteral("bin"));
    } catch (const std::exception&) {
        // Kept rather than thrown on at once, so that the busy flag can be cleared first. The
        // caller still receives the error at the end.
        failure = std::current_exception();
    }
    // After a new search the path belongs to an archive that is no longer shown, so it is dropped;
    // a failure is still passed on.
    if (self && self->m_generation == generation) {
        if (!failure) {
            savedArchivePath = path;
        }
        isSavingArchive = false;
        emit changed();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Same course as saveDownloadedArchive(), with its own flag and path. It writes the decrypted
// bytes as they came, not a ZIP rebuilt from openedArchive.
QCoro::Task<> AuditScreenState::saveDecryptedDownload() {
    if (!decryptedZip || decryptedZip->isEmpty()) {
        co_return;
    }
    const quint64 generation = m_generation;
    const QPointer<AuditScreenState> self(this);
    isSavingDecrypted = true;
    emit changed();
    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        path = co_await save(*decryptedZip, text("ui.audit_screen.enregistrer_l_archive_dechiffree"),
                             QStringLiteral("quorvantis_decrypted.zip"), QStringLiteral("zip"));
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (self && self->m_generation == generation) {
        if (!failure) {
            savedDecryptedPath = path;
        }
        isSavingDecrypted = false;
        emit changed();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::optional<QByteArray> AuditScreenState::findCaptureScreenshot(int index) const {
    if (!openedArchive) {
        return std::nullopt;
    }
    // The index counts from 0 and the match is exact: 0 looks for screenshots/capture_0.png. If
    // two entries share the name, the first one is returned.
    const QString name = QStringLiteral("screenshots/capture_%1.png").arg(index);
    for (const identity::ZipEntry& entry : openedArchive->entries) {
        if (entry.name == name) {
            return entry.bytes;
        }
    }
    return std::nullopt;
}

web_capture::WebConstat AuditScreenState::webConstatForReport(const QString& folder) const {
    // captureReport is dereferenced without a test, so the caller must have checked it. The record
    // refers to its images by paths inside folder, which must therefore exist until the record has
    // been used.
    const CaptureReport report(*captureReport);
    web_capture::WebConstat record;
    const nlohmann::ordered_json& entries = report.captures();
    for (size_t j = 0; j < entries.size(); ++j) {
        // One malformed capture stops the whole report, and j gives its position counted from 0.
        if (!entries[j].is_object()) {
            throw framework::FormatError(
                QStringLiteral("La capture %1 du constat n'est pas un objet.").arg(j));
        }
        const QString path = folder + QStringLiteral("/audit_capture_%1.png").arg(j);
        // An absent screenshot is no error here: nothing is written, and the capture still
        // receives the path.
        if (const std::optional<QByteArray> screenshot = findCaptureScreenshot(int(j))) {
            QSaveFile file(path);
            // The conditions run from left to right. QSaveFile puts the file under its final name
            // only at commit(), so a short write leaves no partial image there.
            if (!file.open(QIODevice::WriteOnly) || file.write(*screenshot) != screenshot->size() ||
                !file.commit()) {
                throw framework::AppException(file.errorString());
            }
        }
        record.captures.push_back(CaptureReport::captureOf(entries[j], path));
    }
    record.auditReport = report.auditReport();
    // A report without a timestamp gets the current time in UTC, whereas one that is present but
    // unreadable ends the export.
    if (report.hasTimestamp()) {
        const QDateTime timestamp = QDateTime::fromString(report.timestamp(), Qt::ISODateWithMs);
        if (!timestamp.isValid()) {
            throw framework::FormatError(
                QStringLiteral("Horodatage du constat illisible : %1").arg(report.timestamp()));
        }
        record.timestamp = timestamp;
    } else {
        record.timestamp = QDateTime::currentDateTimeUtc();
    }
    // The transaction the verification read, not the field the user may have edited since.
    const QString txid = verifiedTxid;
    // The fingerprint serves as the identifier; the transaction ID takes its place only when there
    // is none.
    record.id = shownFingerprint.value_or(txid);
    record.title = report.title(text("ui.audit_screen.constat_web"));
    record.status = web_capture::WebConstatStatus::anchored;
    record.fileHash = shownFingerprint.value_or(QString());
    // An empty ID is stored as no value, so that readers of the record can tell it from a real
    // one.
    record.txid = txid.isEmpty() ? std::nullopt : std::optional<QString>(txid);
    record.signature = signatureHex.value_or(QString());
    record.publicKey = signerPublicKey.value_or(QString());
    record.pqcAlgorithm = signatureAlgorithm;
    return record;
}

QCoro::Task<> AuditScreenState::webConstatFromArchive() {
    // The second test keeps another click from starting a second export while one is running.
    if (!captureReport || isExportingReport) {
        co_return;
    }
    const quint64 generation = m_generation;
    const QPointer<AuditScreenState> self(this);
    const QString language = proofs::currentPdfLanguage(*m_parts.localisation);
    // A copy in this frame: the state may go while the export runs.
    const ExportReport exportReport = m_parts.exportReport;
    isExportingReport = true;
    emit changed();
    std::exception_ptr failure;
    try {
        const QString root = m_parts.temporaryRoot.isEmpty() ? QDir::tempPath() : m_parts.temporaryRoot;
        // Decrypted screenshots stay readable to this user only, and only while the export runs.
        QTemporaryDir folder(root + QStringLiteral("/quorvantis_report_XXXXXX"));
        if (!folder.isValid()) {
            throw framework::AppException(folder.errorString());
        }
        web_capture::WebConstat record = webConstatForReport(folder.path());
        if (!exportReport) {
            throw framework::AppException(text("ui.web_constat_service.partage_pdf_indisponible"));
        }
        // Awaited inside the block that owns folder: leaving the block deletes the images, on
        // success and on failure alike, and the record holds only their paths.
        co_await exportReport(std::move(record), language);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (self && self->m_generation == generation) {
        isExportingReport = false;
        emit changed();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void AuditScreenState::startNewSearch() {
    for (framework::TextController* field :
         {m_txidField, m_passwordField, m_expectedFingerprintField, m_authorKeyField}) {
        field->setText(QString());
    }
    // Running tasks are not cancelled. They go on until their next comparison with this number,
    // find themselves stale and leave the state as it was reset here.
    ++m_generation;
    // The busy flags must be cleared by hand, since a stale task skips the lines that would lower
    // its own.
    isVerifying = isDecrypting = optionsShown = false;
    archiveAnalysed = fingerprintChecked = signatureVerified = verificationFailed = proofOnlyMode = false;
    isSavingArchive = isSavingDecrypted = showPassword = decryptFailed = isExportingReport = false;
    statusText.clear();
    decryptStatusText.clear();
    downloadedArchive.reset();
    openedArchive.reset();
    signerPublicKey.reset();
    shownFingerprint.reset();
    expectedFingerprintMatches.reset();
    authorKeyMatches.reset();
    savedArchivePath.reset();
    decryptedZip.reset();
    savedDecryptedPath.reset();
    captureReport.reset();
    signatureHex.reset();
    verifiedTxid.clear();
    emit changed();
}

void AuditScreenState::setOptionsShown(bool shown) {
    // Kept in the state rather than in the card, because the card is rebuilt after each changed()
    // and would forget it.
    optionsShown = shown;
    emit changed();
}

void AuditScreenState::setShowPassword(bool shown) {
    showPassword = shown;
    emit changed();
}

} // namespace quorvantis::verification

#include "moc_audit_screen_state.cpp"
