/*
 * Turns captured web pages into an encrypted, signed and anchored record, and keeps the list of
 * those records on the device. Finalising packs the pages into a zip, encrypts it, signs the
 * archive's fingerprint and sends it to the backend; without a ledger id the record is stored as a
 * draft that can be anchored again later from the kept archive. Verification compares a record
 * with what the ledger gateway returns, and the exports build a PDF report or a proof package.
 * Everything stored goes through one read path and one write path that share a single JSON list,
 * holding the captures of several users and also the entries that could not be read.
 */
#include "web_capture/services/web_constat_service.h"

#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "errors/format_error.h"
#include "format/archive_json_body.h"
#include "format/json_within_depth.h"
#include "hosted/current_id_token.h"
#include "identity/services/archive_service.h"
#include "identity/services/identity_service.h"
#include "network/http_request.h"
#include "notarisation/digest.h"
#include "proof_package_writer.h"
#include "proofs/pdf/load_pdf_context.h"
#include "stored_zip_writer.h"
#include "tasks/start_detached.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/report/build_web_constat_pdf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

namespace quorvantis::web_capture {

using framework::AppException;
using framework::FormatError;
using Json = nlohmann::ordered_json;

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The sort is stable, so records with the same timestamp keep their stored order.
std::vector<WebConstat> newestFirst(std::vector<WebConstat> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const WebConstat& a, const WebConstat& b) { return a.timestamp > b.timestamp; });
    return records;
}

// A reply's optional text: absent or null is none, any other kind is a format error naming the key.
std::optional<QString> replyText(const Json& reply, const char* key) {
    // A key with the value null gives none just as a missing key does, while a number such as 12
    // throws. Callers that must not fail on a bad field have to catch this themselves, as
    // reanchorWebConstat does.
    const auto value = reply.find(key);
    if (value == reply.end() || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw FormatError(
            QStringLiteral("Réponse illisible : « %1 » n'est pas un texte.").arg(QLatin1String(key)));
    }
    return QString::fromStdString(value->get<std::string>());
}

// Lets callers use find on the reply without checking its kind again: an array or a bare string
// throws here.
Json replyObject(const framework::HttpResponse& response) {
    const Json reply = response.jsonByContentType();
    if (!reply.is_object()) {
        throw FormatError(QStringLiteral("Réponse illisible : objet JSON attendu."));
    }
    return reply;
}

// Builds the text fields of the request and leaves the archive bytes to archiveJsonBody, which
// joins both. The algorithm is left out when the record has none. The file name carries the
// capture time in milliseconds, so a record stamped 1.5 seconds after the epoch is named
// web_constat_1500.bin.
QByteArray anchoringBody(const QByteArray& archive, const WebConstat& record) {
    Json rest = Json::object();
    rest["fileHash"] = record.fileHash.toStdString();
    rest["signature"] = record.signature.toStdString();
    rest["publicKey"] = record.publicKey.toStdString();
    if (record.pqcAlgorithm) {
        rest["pqcAlgorithm"] = record.pqcAlgorithm->toStdString();
    }
    rest["fileName"] =
        QStringLiteral("web_constat_%1.bin").arg(record.timestamp.toMSecsSinceEpoch()).toStdString();
    rest["title"] = record.title.toStdString();
    rest["description"] =
        (QStringLiteral("Constat Web NF Z67-147 \u2014 ") + record.auditReport.capturedAt).toStdString();
    return framework::archiveJsonBody(archive, rest);
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened throws with the system's own error text, which the callers let
    // through or wrap in their message.
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppException(file.errorString());
    }
    return file.readAll();
}

} // namespace

// What one reading of the stored list yields. When unreadableText is set, the two lists are empty,
// and a writer that ignored it would replace the user's text with an empty list.
struct WebConstatService::StoredList {
    std::vector<WebConstat> records;
    // Entries that could not be read, kept to be written back as they were.
    std::vector<Json> unreadable;
    // The whole stored text when it is no JSON list.
    std::optional<QString> unreadableText;
    // Set when at least one expired draft was left out of records, which tells loadWebConstats
    // that the stored list should be rewritten without it.
    bool droppedExpired = false;
};

WebConstatService::WebConstatService(Parts parts)
    : m_parts(std::move(parts)) {}

QString WebConstatService::tr(const char* key,
                              std::initializer_list<framework::Localisation::NamedArgument> named) const {
    return m_parts.localisation->tr(key, named);
}

// With no signedInUid function set, the answer is the same as for a signed-out user.
std::optional<QString> WebConstatService::uid() const {
    return m_parts.signedInUid ? m_parts.signedInUid() : std::nullopt;
}

// A record without an owner is visible to everyone. When signed out, uid() is none and differs
// from any set owner, so owned records are hidden.
bool WebConstatService::visible(const WebConstat& record) const {
    return !record.ownerUid || record.ownerUid == uid();
}

// The fingerprint becomes part of a file name and may come from a stored record, so anything that
// is not a fingerprint gives an empty path. readKeptArchive treats that empty path as a missing
// archive.
QString WebConstatService::archivePath(const QString& fileHash) const {
    if (!notarisation::isFingerprint(fileHash)) {
        return {};
    }
    return QDir(m_parts.documentsFolder)
        .filePath(QStringLiteral("web_constat_") + fileHash + QStringLiteral(".bin"));
}

// Sorts the stored text into readable records, entries kept as they are, or a text that is no list
// at all. An absent or empty text gives an empty result. With dropExpired the expired drafts are
// left out of the result only; the store changes when a caller writes the list back.
WebConstatService::StoredList WebConstatService::readStoredList(bool dropExpired) {
    StoredList stored;
    const std::optional<QString> text = m_parts.store->readBoxString(QString::fromLatin1(kListKey));
    if (!text || text->isEmpty()) {
        return stored;
    }
    // Entries kept as stored are copied and written back: a list nested too deep is unreadable whole.
    const Json list = framework::parseJsonWithinDepth<Json>(text->toStdString());
    if (!list.is_array()) {
        m_parts.console(
            QStringLiteral("[WEB_CONSTAT] Failed to load local constats: the stored list is not a "
                           "JSON array"));
        stored.unreadableText = text;
        return stored;
    }
    // The clock is read once, so that all drafts are judged against the same instant.
    const QDateTime now = m_parts.clock();
    for (const Json& entry : list) {
        // Each entry has its own try, so one broken record costs neither the others nor itself: it
        // moves to unreadable and is written back later.
        try {
            WebConstat record = WebConstat::fromMap(entry);
            if (dropExpired && record.isExpiredDraft(now)) {
                stored.droppedExpired = true;
                continue;
            }
            stored.records.push_back(std::move(record));
        } catch (const std::exception& error) {
            m_parts.console(QStringLiteral("[WEB_CONSTAT] Failed to load local constat, kept as stored: ") +
                            errorText(error));
            stored.unreadable.push_back(entry);
        }
    }
    stored.records = newestFirst(std::move(stored.records));
    return stored;
}

// Replaces the whole stored list, so callers must pass everything that is to survive, other users'
// records included. Unreadable entries go to the end: a list of A, broken, B is written as A, B,
// broken. Both lists are taken by value because they must live as long as the coroutine.
QCoro::Task<> WebConstatService::writeList(std::vector<WebConstat> records, std::vector<Json> unreadable) {
    Json list = Json::array();
    for (const WebConstat& record : records) {
        list.push_back(record.toMap());
    }
    for (Json& entry : unreadable) {
        list.push_back(std::move(entry));
    }
    co_await m_parts.store->writeBoxString(QString::fromLatin1(kListKey),
                                           QString::fromStdString(list.dump()));
}

namespace {

// Wraps a write that nobody awaits: its exception has no caller to reach, so it ends in the
// console. The console is taken by value because the detached task can outlast the call that
// started it.
QCoro::Task<> logFailure(QCoro::Task<> write, WebConstatService::Console console) {
    try {
        co_await std::move(write);
    } catch (const std::exception& error) {
        console(QStringLiteral("[WEB_CONSTAT] Failed to write local constats: ") +
                QString::fromUtf8(error.what()));
    }
}

} // namespace

std::vector<WebConstat> WebConstatService::loadWebConstats() {
    StoredList stored;
    try {
        // A store that cannot be read gives an empty list instead of an exception, and nothing is
        // written in that case.
        stored = readStoredList(true);
    } catch (const std::exception& error) {
        m_parts.console(QStringLiteral("[WEB_CONSTAT] Failed to load local constats: ") + errorText(error));
        return {};
    }
    if (stored.droppedExpired) {
        // The rewrite takes copies of all remaining records, before the visibility filter below.
        // Writing the filtered list instead would delete the captures of other users.
        framework::startDetached(logFailure(writeList(stored.records, stored.unreadable), m_parts.console));
    }
    std::vector<WebConstat> shown;
    std::copy_if(stored.records.begin(), stored.records.end(), std::back_inserter(shown),
                 [this](const WebConstat& record) { return visible(record); });
    return shown;
}

// Adds the record, or replaces the one with the same id, and keeps all other entries whoever owns
// them. Failures to read or write reach the caller, unlike in writeWebConstats.
QCoro::Task<> WebConstatService::saveWebConstat(WebConstat record) {
    StoredList stored = readStoredList(true);
    // The unreadable text is copied under a key ending in the current time in milliseconds before
    // the list is overwritten. If the copy fails, its exception leaves this method and the
    // original text is still in place.
    if (stored.unreadableText) {
        const QString copyKey =
            QString::fromLatin1(kUnreadableListPrefix) + QString::number(m_parts.clock().toMSecsSinceEpoch());
        co_await m_parts.store->writeBoxString(copyKey, *stored.unreadableText);
        m_parts.console(QStringLiteral("[WEB_CONSTAT] Unreadable local constats copied to ") + copyKey);
    }
    // The new record goes first whatever its timestamp, since readStoredList sorts again at the
    // next reading. Filtering by id keeps a second save of a capture, such as a draft that is now
    // anchored, from leaving two entries.
    std::vector<WebConstat> records{record};
    std::copy_if(stored.records.begin(), stored.records.end(), std::back_inserter(records),
                 [&record](const WebConstat& other) { return other.id != record.id; });
    co_await writeList(std::move(records), std::move(stored.unreadable));
}

// Stores a list as the user left it, so a visible record missing from it is deleted. With A and B
// visible and C belonging to another user, passing only A writes A and C. The write is detached:
// this returns without knowing its result, and failures go to the console.
void WebConstatService::writeWebConstats(std::vector<WebConstat> records) {
    StoredList stored;
    try {
        // Expired drafts are kept in this reading, so another user's expired draft is carried over
        // here and left for the next load or save to drop.
        stored = readStoredList(false);
    } catch (const std::exception& error) {
        m_parts.console(QStringLiteral("[WEB_CONSTAT] Failed to write local constats: ") + errorText(error));
        return;
    }
    if (stored.unreadableText) {
        // Replacing a text that cannot be read would lose it; saveWebConstat copies it aside first.
        m_parts.console(
            QStringLiteral("[WEB_CONSTAT] Failed to write local constats: the stored list is not a "
                           "JSON array"));
        return;
    }
    // Other users' captures are not in a shown list, and must not leave the stored one because of it.
    for (WebConstat& other : stored.records) {
        // A hidden record can already be in the given list, for example when the user signed out
        // while it was shown. Without this check it would be written twice.
        const bool listed = std::any_of(records.begin(), records.end(),
                                        [&other](const WebConstat& record) { return record.id == other.id; });
        if (!visible(other) && !listed) {
            records.push_back(std::move(other));
        }
    }
    framework::startDetached(
        logFailure(writeList(std::move(records), std::move(stored.unreadable)), m_parts.console));
}

QCoro::Task<> WebConstatService::saveAnchored(WebConstat record) {
    // The ledger holds the capture whatever happens here: one more attempt, then a message with the id.
    QString failure;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            co_await saveWebConstat(record);
            co_return;
        } catch (const std::exception& error) {
            // The text is kept outside the loop because the error is gone once the handler ends.
            // After two failures the message below carries the last one.
            failure = framework::errorTextForm(error);
        }
        m_parts.console(QStringLiteral("[WEB_CONSTAT] Failed to save locally: ") + failure);
    }
    throw AppException(tr("ui.web_constat_service.ancre_mais_sauvegarde_locale_echouee",
                          {{QStringLiteral("fileHash"), record.fileHash},
                           {QStringLiteral("txid"), record.txid.value_or(QString())},
                           {QStringLiteral("e"), failure}}));
}

// Finds the most telling message for a refused request. A body {"message":"Quota"} gives Quota, a
// JSON object without a text message gives the status code alone, and a body that is no JSON
// object is shown whole with the status.
QString WebConstatService::failureMessage(const framework::HttpResponse& response) const {
    const QString body = response.textByContentType();
    m_parts.console(QStringLiteral("[WEB_CONSTAT] Backend anchor error: ") + body);
    const QString status = QString::number(response.statusCode);
    // The false argument makes the parser return a discarded value instead of throwing. That value
    // is not an object, so a plain text or HTML body takes the branch below.
    const Json reply = Json::parse(body.toStdString(), nullptr, false);
    if (!reply.is_object()) {
        return tr("ui.web_constat_service.erreur_backend_2",
                  {{QStringLiteral("statusCode"), status}, {QStringLiteral("body"), body}});
    }
    const auto message = reply.find("message");
    if (message != reply.end() && message->is_string()) {
        return QString::fromStdString(message->get<std::string>());
    }
    return tr("ui.web_constat_service.erreur_backend", {{QStringLiteral("statusCode"), status}});
}

// Sends the archive and the record's fields to the backend and returns the reply whatever its
// status, which the caller must check. The record is held by reference across the waits, so the
// caller has to keep it alive until this completes. A bounded request runs under
// reanchorTimeLimit, the other under the inactivity limit for anchoring.
QCoro::Task<framework::HttpResponse>
WebConstatService::sendAnchoring(QByteArray archive, const WebConstat& record, bool bounded) {
    const std::optional<framework::HostedUser> user = co_await m_parts.hostedAuth->currentUser();
    std::optional<QString> idToken;
    if (user) {
        idToken = co_await framework::currentIdToken(*m_parts.hostedAuth);
    }
    // No user and a user without a token end the same way, before the request is built or anything
    // is sent.
    if (!idToken) {
        throw AppException(tr("ui.web_constat_service.utilisateur_non_connecte"));
    }
    // A missing token does not stop the request: the header is then sent with an empty value, and
    // the backend decides.
    const std::optional<QString> appCheckToken = co_await m_parts.backendAccess->getAppCheckToken();
    framework::HttpRequest request =
        framework::HttpRequest{"POST",       QUrl(m_parts.backendOrigin + QStringLiteral("/anchor-full")),
                               {},           anchoringBody(archive, record),
                               std::nullopt, std::nullopt}
            .withHeader("Content-Type", "application/json")
            .withHeader("X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8())
            .withHeader("Authorization", "Bearer " + idToken->toUtf8());
    // The body already carries the content, so this copy is released before the wait on the
    // network.
    archive.clear();
    if (bounded) {
        request = std::move(request).withTimeout(m_parts.reanchorTimeLimit);
    } else {
        request = std::move(request).withInactivityLimit(m_parts.anchoringInactivityLimit);
    }
    co_return co_await m_http.send(std::move(request));
}

// Produces the record from packing to storage. A failure before the anchoring request reaches the
// caller and stores no record, except that a failed local copy of the archive is just logged. From
// the request on, a failure makes the record a draft instead.
QCoro::Task<WebConstat> WebConstatService::finalizeWebConstat(FinalizeInput input) {
    // Checked first, because the signing key is derived from this phrase after the costly packing
    // and encryption.
    if (!identity::IdentityService::validateMnemonic(input.recoveryPhrase)) {
        throw AppException(tr("ui.web_constat_service.identite_souveraine_absente"));
    }
    WebConstat record;
    // One reading of the clock serves the packed JSON, the record and the file name sent to the
    // backend, so the three agree.
    record.timestamp = m_parts.clock().toUTC();
    const QByteArray constat =
        compactJsonBytes(buildConstatJson(input.title, record.timestamp, input.auditReport, input.captures));
    StoredZipInput zipInput{constat, {}};
    // Screenshots pair with captures by position. One that is absent or empty in memory is read
    // from its file instead. Entries are numbered from 0, so two pages give capture_0.png and
    // capture_1.png.
    for (std::size_t i = 0; i < input.captures.size(); ++i) {
        QByteArray png = i < input.screenshots.size() ? input.screenshots[i] : QByteArray();
        if (png.isEmpty()) {
            try {
                png = readWholeFile(input.captures[i].screenshotPath);
            } catch (const std::exception& error) {
                // A page without its screenshot would make a proof of less than was captured.
                throw AppException(tr("ui.web_constat_service.capture_d_ecran_illisible",
                                      {{QStringLiteral("url"), input.captures[i].url},
                                       {QStringLiteral("e"), errorText(error)}}));
            }
        }
        zipInput.screenshotEntries.emplace_back(QStringLiteral("screenshots/capture_%1.png").arg(i),
                                                std::move(png));
    }
    // The images now live in the zip input, so the input's copies are released before packing.
    input.screenshots.clear();
    const QByteArray zip = co_await buildStoredZip(std::move(zipInput));
    const identity::EncryptedArchive archive =
        co_await identity::ArchiveService::encryptArchiveV2(input.password, zip);
    const identity::PqcKeyPair keyPair = co_await m_pqc.derivePqcKeyPair(input.recoveryPhrase);

    // The fingerprint is that of the encrypted archive, not of the zip, so the kept file can be
    // checked without the password. It also serves as the record's id.
    record.id = record.fileHash = archive.sha256Hex;
    record.title = input.title;
    record.auditReport = std::move(input.auditReport);
    record.captures = std::move(input.captures);
    // The signature covers the fingerprint's raw bytes, 32 of them from 64 hexadecimal digits, not
    // its text. verifyWebConstat decodes it the same way, and the two must change together.
    record.signature = m_pqc.signWithKeyPair(keyPair, QByteArray::fromHex(archive.sha256Hex.toLatin1()));
    record.publicKey = keyPair.publicKey;
    record.pqcAlgorithm = QString::fromLatin1(identity::kMlDsa87Algorithm);
    record.ownerUid = uid();

    // QSaveFile gives the file its final name only on commit, so a half-written archive never
    // takes that name. A failure does not stop the anchoring, which uses the bytes in memory, but
    // anchoring again and building the package both need this file.
    QSaveFile file(archivePath(record.fileHash));
    if (!(file.open(QIODevice::WriteOnly) && file.write(archive.bytes) == archive.bytes.size() &&
          file.commit())) {
        m_parts.console(QStringLiteral("[WEB_CONSTAT] Failed to cache encrypted archive: ") +
                        file.errorString());
    }

    std::optional<QString> anchorError;
    // Any exception in here, a missing sign-in included, becomes the draft's error text, so the
    // finished archive and signature are not lost.
    try {
        const framework::HttpResponse response = co_await sendAnchoring(archive.bytes, record, false);
        if (response.statusCode == 200) {
            const Json reply = replyObject(response);
            // The ledger id is read before the other fields. If a later one has the wrong kind,
            // replyText throws but the id is already in the record, which is then stored as
            // anchored.
            record.txid = replyText(reply, "txid");
            record.tsSignatureB64 = replyText(reply, "tsSignatureB64");
            record.timestampedAt = replyText(reply, "timestampedAt");
            record.tsaProvider = replyText(reply, "tsaProvider");
            record.timestampStatus = replyText(reply, "timestampStatus");
            if (record.isDraft()) {
                anchorError = tr("ui.web_constat_service.backend_txid_manquant_dans_la");
            }
        } else {
            anchorError = failureMessage(response);
        }
    } catch (const std::exception& error) {
        m_parts.console(QStringLiteral("[WEB_CONSTAT] Anchor error: ") + errorText(error));
        anchorError = tr("ui.web_constat_service.erreur_reseau", {{QStringLiteral("e"), errorText(error)}});
    }
    if (record.isDraft()) {
        // An empty ledger id is no anchoring: the capture waits as a draft.
        record.txid.reset();
        record.status = WebConstatStatus::draft;
        record.anchorError = anchorError.value_or(tr("ui.web_constat_service.backend_txid_manquant_dans_la"));
        // Nothing is in the ledger for a draft, so it is saved once and a failure simply reaches
        // the caller. saveAnchored tries twice.
        co_await saveWebConstat(record);
    } else {
        record.status = WebConstatStatus::anchored;
        co_await saveAnchored(record);
    }
    co_return record;
}

// Returns the kept archive only if it still has the record's fingerprint. An altered file would
// otherwise be sent or packed with a signature that does not belong to it. The caller chooses the
// message for a missing file.
QByteArray WebConstatService::readKeptArchive(const WebConstat& record, const char* missingKey) {
    const QString path = archivePath(record.fileHash);
    if (path.isEmpty() || !QFile::exists(path)) {
        throw AppException(tr(missingKey, {{QStringLiteral("fileHash"), record.fileHash.left(8)}}));
    }
    QByteArray archive = readWholeFile(path);
    if (notarisation::digestToHex(notarisation::sha256(archive)) != record.fileHash) {
        throw AppException(tr("ui.web_constat_service.archive_locale_alteree",
                              {{QStringLiteral("fileHash"), record.fileHash.left(8)}}));
    }
    return archive;
}

// Sends the kept archive of a draft again, with the signature it already has, so neither password
// nor recovery phrase is needed. Unlike in finalizeWebConstat, failures reach the caller, and
// until the ledger id is received the stored draft stays as it was.
QCoro::Task<WebConstat> WebConstatService::reanchorWebConstat(WebConstat record) {
    // An anchored record that has its ledger id is returned unchanged, so asking twice does not
    // send it twice.
    if (record.status == WebConstatStatus::anchored && !record.isDraft()) {
        co_return record;
    }
    // Signed out, the sign-in check below answers; signed in, only the owner may anchor the capture.
    if (record.ownerUid && uid() && record.ownerUid != uid()) {
        throw AppException(tr("ui.web_constat_service.constat_d_un_autre_utilisateur"));
    }
    QByteArray archive =
        readKeptArchive(record, "ui.web_constat_service.fichier_chiffre_local_introuvable_le");
    const framework::HttpResponse response = co_await sendAnchoring(std::move(archive), record, true);
    if (response.statusCode != 200) {
        throw AppException(failureMessage(response));
    }
    const Json reply = replyObject(response);
    const auto txid = reply.find("txid");
    // A missing id, one that is no text and an empty one all count as no anchoring, and this runs
    // before anything is saved.
    if (txid == reply.end() || !txid->is_string() || txid->get<std::string>().empty()) {
        throw AppException(tr("ui.web_constat_service.txid_non_recu_du_backend"));
    }
    WebConstatLedgerChanges changes;
    changes.txid = QString::fromStdString(txid->get<std::string>());
    // Once the ledger holds the capture nothing more may fail: a field of the wrong kind reads as none.
    const auto text = [&](const char* key) -> std::optional<QString> {
        try {
            return replyText(reply, key);
        } catch (const std::exception& error) {
            m_parts.console(QStringLiteral("[WEB_CONSTAT] Ignored anchoring reply field: ") +
                            errorText(error));
            return std::nullopt;
        }
    };
    changes.tsSignatureB64 = text("tsSignatureB64");
    changes.timestampedAt = text("timestampedAt");
    changes.tsaProvider = text("tsaProvider");
    changes.timestampStatus = text("timestampStatus");
    const WebConstat anchored = record.withLedger(changes);
    co_await saveAnchored(anchored);
    co_return anchored;
}

// Compares the record with the ledger's copy. Network failures and malformed replies come back as
// an error result, while a mismatch comes back as a result with its flags false. The first try
// covers fetching the reply, the second reading its fields.
QCoro::Task<WebConstatVerification> WebConstatService::verifyWebConstat(WebConstat record) {
    if (record.isDraft()) {
        co_return WebConstatVerification::errorForm(
            tr("ui.web_constat_service.constat_non_ancre_brouillon_local"), m_parts.clock());
    }
    Json reply;
    try {
        // Reading the id without a check relies on the draft test above, which has already
        // returned for records without one.
        const QString address =
            identity::ArchiveService::fetchArweaveRaw(m_parts.ledgerGatewayOrigin, *record.txid);
        const framework::HttpResponse response = co_await m_http.send(
            framework::HttpRequest::get(QUrl(address)).withTimeout(m_parts.verifyTimeLimit));
        if (response.statusCode == 404) {
            co_return WebConstatVerification::errorForm(
                tr("ui.web_constat_service.transaction_introuvable_sur_le_gateway"), m_parts.clock());
        }
        if (response.statusCode != 200) {
            co_return WebConstatVerification::errorForm(
                tr("ui.web_constat_service.arweave_inaccessible_http",
                   {{QStringLiteral("statusCode"), QString::number(response.statusCode)}}),
                m_parts.clock());
        }
        reply = replyObject(response);
    } catch (const std::exception& error) {
        co_return WebConstatVerification::errorForm(
            tr("ui.web_constat_service.erreur_reseau", {{QStringLiteral("e"), errorText(error)}}),
            m_parts.clock());
    }
    // Both sides are lowered before comparing, so the case of the hexadecimal digits does not
    // matter.
    const QString expected = record.fileHash.toLower();
    WebConstatVerification result{true, false, false, std::nullopt, {}};
    try {
        // The ledger's own fingerprint, signature and key are what is checked: a reply without them
        // proves nothing about this capture.
        const std::optional<QString> archiveB64 = replyText(reply, "fileBytesB64");
        const std::optional<QString> fileHash = replyText(reply, "fileHash");
        bool hashValid = fileHash && fileHash->toLower() == expected;
        // When the reply also carries the archive, the digest computed from its bytes decides, so
        // a matching fingerprint beside different bytes fails.
        if (hashValid && archiveB64) {
            const QByteArray archive = identity::ArchiveService::decodeBase64(*archiveB64);
            hashValid = notarisation::digestToHex(notarisation::sha256(archive)) == expected;
        }
        result.hashValid = hashValid;
        const std::optional<QString> signature = replyText(reply, "signature");
        const std::optional<QString> publicKey = replyText(reply, "publicKey");
        // The ledger's key must be the record's own. Otherwise a correct signature made with some
        // other key would pass.
        if (signature && publicKey && publicKey->toLower() == record.publicKey.toLower()) {
            std::optional<QString> algorithm = record.pqcAlgorithm;
            // The reply's algorithm, when present, takes precedence over the record's. An error in
            // this inner block leaves the signature invalid but keeps the fingerprint's result,
            // whereas the outer handler would replace both with an error.
            try {
                if (const auto replyAlgorithm = replyText(reply, "pqc_algorithm")) {
                    algorithm = replyAlgorithm;
                }
                result.signatureValid = m_pqc.verifyPqcSignature(
                    algorithm, QByteArray::fromHex(expected.toLatin1()), *publicKey, *signature);
            } catch (const std::exception& error) {
                m_parts.console(QStringLiteral("[WEB_CONSTAT] PQC verification error: ") + errorText(error));
            }
        }
    } catch (const std::exception& error) {
        co_return WebConstatVerification::errorForm(
            tr("ui.web_constat_service.erreur_reseau", {{QStringLiteral("e"), errorText(error)}}),
            m_parts.clock());
    }
    result.checkedAt = m_parts.clock().toUTC();
    co_return result;
}

// Makes a title fit for a file name by dropping everything but unaccented letters, digits,
// underscores, hyphens and blanks, then turning each run of blanks into one underscore. "Page
// d'accueil  2" becomes "Page_daccueil_2". The removal comes first, so blanks left side by side by
// a dropped character also merge. A title made of dropped characters gives an empty text.
QString WebConstatService::safeTitle(const QString& title) {
    static const QRegularExpression removed(QStringLiteral("[^A-Za-z0-9_\\-\\s]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString safe = title;
    safe.remove(removed);
    safe.replace(blanks, QStringLiteral("_"));
    return safe;
}

QString WebConstatService::packageFileName(const WebConstat& record) {
    return QStringLiteral("Quorvantis_Constat_") + safeTitle(record.title) + QLatin1Char('_') +
           record.fileHash.left(8) + QStringLiteral(".zip");
}

// An id shorter than 8 characters is refused, because left(8) would quietly return the shorter
// text. An id starting with 0123abcd gives constat_web_0123abcd.pdf.
QString WebConstatService::reportFileName(const WebConstat& record) const {
    if (record.id.size() < 8) {
        throw AppException(tr("ui.web_constat_service.identifiant_trop_court_pour_le_rapport"));
    }
    return QStringLiteral("constat_web_") + record.id.left(8) + QStringLiteral(".pdf");
}

QCoro::Task<> WebConstatService::exportWebConstatPdf(WebConstat record, QString languageCode) {
    // Named first, so that a report that cannot be named is neither built nor announced.
    const QString fileName = reportFileName(record);
    proofs::PdfContext context = co_await proofs::loadPdfContext(m_parts.assetFolder, languageCode);
    const QByteArray pdf = co_await buildWebConstatPdf(record, std::move(context));
    if (m_parts.notifications != nullptr) {
        co_await m_parts.notifications->notifyDocumentResult(true, record.title);
    }
    // Both an unset function and one that returns no client end in the same message.
    framework::PrintingClient* printing = m_parts.printingClient ? m_parts.printingClient() : nullptr;
    if (printing == nullptr) {
        throw AppException(tr("ui.web_constat_service.partage_pdf_indisponible"));
    }
    co_await printing->sharePdf(pdf, fileName, QRectF(0, 0, 20, 20));
}

QCoro::Task<QByteArray> WebConstatService::buildWebConstatPackage(WebConstat record) {
    // Read and checked first, so a missing or altered archive stops the export before the manifest
    // is built.
    QByteArray archive =
        readKeptArchive(record, "ui.web_constat_service.archive_locale_du_constat_introuvable");
    // A missing value is written as null instead of being left out, so the manifest has the same
    // keys for drafts and anchored records.
    const auto optional = [](const std::optional<QString>& value) {
        return value ? Json(value->toStdString()) : Json(nullptr);
    };
    Json manifest = Json::object();
    manifest["quorvantis_version"] = "1.0";
    manifest["type"] = "constat_web_nf_z67_147";
    manifest["created_at"] = webConstatTimeText(m_parts.clock()).toStdString();
    manifest["fileHash"] = record.fileHash.toStdString();
    manifest["txid"] = optional(record.txid);
    manifest["title"] = record.title.toStdString();
    manifest["timestamp"] = webConstatTimeText(record.timestamp).toStdString();
    manifest["publicKey"] = record.publicKey.toStdString();
    manifest["signature"] = record.signature.toStdString();
    manifest["tsaProvider"] = optional(record.tsaProvider);
    manifest["timestampedAt"] = optional(record.timestampedAt);
    manifest["timestampStatus"] = optional(record.timestampStatus);
    manifest["tsSignatureB64"] = optional(record.tsSignatureB64);
    manifest["auditReport"] = record.auditReport.toMap();
    manifest["note"] = tr("ui.web_constat_service.pour_dechiffrer_archive_chiffree_bin").toStdString();
    co_return co_await proofs::buildProofPackageZip(std::move(archive), std::move(manifest),
                                                    record.tsSignatureB64);
}

// The package is complete before the save dialog is asked for, so a bad archive is reported
// without the user choosing a place first. The file selector is held by reference and must outlive
// this coroutine; its answer is returned unchanged.
QCoro::Task<std::optional<QString>> WebConstatService::saveWebConstatPackage(WebConstat record,
                                                                             framework::FileSelector& files) {
    framework::SaveFileRequest request;
    request.title = tr("ui.web_constat_detail_desktop_layout.enregistrer_le_package_de_preuve");
    request.suggestedName = packageFileName(record);
    request.extensions = QStringList{QStringLiteral("zip")};
    request.bytes = co_await buildWebConstatPackage(record);
    co_return co_await files.saveFile(std::move(request));
}

} // namespace quorvantis::web_capture
