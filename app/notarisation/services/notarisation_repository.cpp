#include "notarisation/services/notarisation_repository.h"

#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "format/archive_json_body.h"
#include "hosted/documents/document_reference.h"
#include "identity/services/archive_service.h"
#include "identity/services/encode_zip.h"
#include "identity/services/identity_service.h"
#include "network/http_request.h"
#include "notarisation/digest.h"
#include "notarisation/models/bundle_backup_path.h"
#include "notarisation/models/hardware_seal.h"
#include "notarisation/models/merge_timestamp_status.h"
#include "notarisation/services/proof_archive_entries.h"
#include "tasks/run_in_worker.h"
#include "tasks/start_detached.h"
#include "vault/records/bundle_metadata.h"
#include "vault/records/decrypt_bundle_metadata.h"
#include "vault/records/encrypted_metadata_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

namespace quorvantis::notarisation {

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

using framework::documents::DocumentReference;
using framework::documents::DocumentSnapshot;
using framework::documents::GetOptions;
using framework::documents::SetOptions;
using framework::documents::Source;

using framework::AppException;
using framework::errorTextForm;

QCoro::Task<> runBackup(std::shared_ptr<NotarisationRepository> repository, NotarisationRecord record,
                        std::optional<QString> password) {
    co_await repository->backupNotarisationMetadata(std::move(record), std::move(password));
}

// The bytes whose cost the user was shown: the picked files' lengths as the screen reads them.
qint64 pickedFilesBytes(const QStringList& files) {
    qint64 total = 0;
    for (const QString& path : files) {
        total += std::max<qint64>(0, QFileInfo(path).size());
    }
    return total;
}

QByteArray anchoringBody(const QByteArray& archive, const NotarisationRecord& draft, qint64 chargedBytes) {
    nlohmann::ordered_json rest = nlohmann::ordered_json::object();
    rest["fileHash"] = draft.fileHash.toStdString();
    rest["signature"] = draft.signature.toStdString();
    rest["publicKey"] = draft.publicKey.toStdString();
    rest["pqcAlgorithm"] = draft.pqcAlgorithm.toStdString();
    rest["fileName"] = draft.fileName.toStdString();
    rest["title"] = draft.title.toStdString();
    rest["description"] = draft.description.toStdString();
    rest.update(NotarisationRepository::pcapBodyField(draft.hardwareSealPublicJson));
    // What the backend charges and counts against the quota, so that it matches the cost shown.
    rest["fileSize"] = chargedBytes;
    return framework::archiveJsonBody(archive, rest);
}

// The proof once its anchoring is known: the ledger id and the timestamp and levels the reply brings;
// what the reply does not bring keeps the record's value.
NotarisationRecord withAnchoring(const NotarisationRecord& draft, const AnchoringReply& reply) {
    NotarisationRecord anchored = draft;
    anchored.txid = reply.txid;
    anchored.status = NotarisationStatus::anchored;
    const auto take = [](std::optional<QString>& field, const std::optional<QString>& value) {
        if (value) {
            field = value;
        }
    };
    take(anchored.tsSignatureB64, reply.tsSignatureB64);
    take(anchored.tsCertificatePdfB64, reply.tsCertificatePdfB64);
    take(anchored.timestampedAt, reply.timestampedAt);
    take(anchored.timestampStatus, reply.timestampStatus);
    take(anchored.tsaProvider, reply.tsaProvider);
    take(anchored.assuranceLevel, reply.assuranceLevel);
    take(anchored.hardwareSecurityLevel, reply.hardwareSecurityLevel);
    return anchored;
}

void removeFingerprint(std::vector<NotarisationRecord>& records, const QString& fileHash) {
    std::erase_if(records, [&](const NotarisationRecord& record) { return record.fileHash == fileHash; });
}

} // namespace

NotarisationRepository::NotarisationRepository(Parts parts)
    : m_parts(std::move(parts))
    , m_list(*m_parts.store, m_parts.console, m_parts.clock) {}

std::optional<QString> NotarisationRepository::uid() const {
    std::optional<QString> uid = m_parts.signedInUid();
    if (uid && uid->isEmpty()) {
        return std::nullopt;
    }
    return uid;
}

QString NotarisationRepository::passwordKey(const QString& fileHash, const std::optional<QString>& uid) {
    const QString key = QStringLiteral("proof_password_") + fileHash;
    return uid ? key + QLatin1Char('_') + *uid : key;
}

QString NotarisationRepository::cachedArchivePath(const QString& fileHash) const {
    return m_parts.documentsFolder + QStringLiteral("/vault_") + fileHash + QStringLiteral(".bin");
}

std::vector<NotarisationRecord> NotarisationRepository::loadNotarisations() const {
    return m_list.read(uid()).records;
}

QCoro::Task<> NotarisationRepository::saveNotarisation(NotarisationRecord record) {
    std::vector<NotarisationRecord> records;
    records.push_back(std::move(record));
    co_await saveNotarisations(std::move(records));
}

QCoro::Task<> NotarisationRepository::saveNotarisations(std::vector<NotarisationRecord> records) {
    RecordListStore::Stored stored = m_list.read(uid());
    for (NotarisationRecord& record : records) {
        removeFingerprint(stored.records, record.fileHash);
        stored.records.push_back(std::move(record));
    }
    const QString key = stored.key;
    const auto count = stored.records.size();
    co_await m_list.write(std::move(stored));
    m_parts.console(QStringLiteral("[NOTARISATION] Saved notarisation locally to key ") + key +
                    QStringLiteral(". Total: ") + QString::number(count));
}

QCoro::Task<> NotarisationRepository::deleteNotarisation(QString fileHash) {
    RecordListStore::Stored stored = m_list.read(uid());
    removeFingerprint(stored.records, fileHash);
    const std::optional<QString> owner = stored.uid;
    co_await m_list.write(std::move(stored));
    try {
        co_await m_parts.store->deleteBoxKey(passwordKey(fileHash, owner));
        m_parts.console(QStringLiteral("[NOTARISATION] Deleted secure password for notarisation: ") +
                        fileHash);
    } catch (const std::exception& error) {
        m_parts.console(QStringLiteral("[NOTARISATION] Failed to delete secure password for notarisation: ") +
                        errorText(error));
    }
    m_parts.console(QStringLiteral("[NOTARISATION] Deleted notarisation locally: ") + fileHash);
}

void NotarisationRepository::deleteCachedArchive(const NotarisationRecord& record) {
    // Only a name built from a real fingerprint may be deleted: anything else could name another file.
    if (!isFingerprint(record.fileHash)) {
        return;
    }
    const QString path = cachedArchivePath(record.fileHash);
    try {
        if (!QFileInfo::exists(path)) {
            return;
        }
        QFile file(path);
        if (!file.remove()) {
            throw std::runtime_error(file.errorString().toStdString());
        }
        m_parts.console(QStringLiteral("[DRAFT CLEANUP] Deleted cached vault file: ") + path);
    } catch (const std::exception& error) {
        m_parts.console(QStringLiteral("[DRAFT CLEANUP] Error deleting cached vault file: ") +
                        errorText(error));
    }
}

QCoro::Task<bool> NotarisationRepository::purgeExpiredDrafts() {
    const qint64 now = m_parts.clock();
    bool deleted = false;
    for (const NotarisationRecord& record : loadNotarisations()) {
        // Compared on the side of the clock: a stored timestamp may be any number.
        if (!record.isDraft() || record.timestamp > now - kDraftLifetimeMs) {
            continue;
        }
        m_parts.console(QStringLiteral("[DRAFT CLEANUP] Expired draft detected: ") + record.title +
                        QStringLiteral(" (") + record.fileHash + QStringLiteral(") - Deleting."));
        co_await deleteNotarisation(record.fileHash);
        deleteCachedArchive(record);
        co_await deleteDraftBackup(record);
        deleted = true;
    }
    co_return deleted;
}

DocumentReference NotarisationRepository::backupDocument(const QString& uid, const QString& fileHash) const {
    return m_parts.documents->doc(bundleBackupPath(uid, fileHash));
}

QCoro::Task<bool> NotarisationRepository::backupNotarisationMetadata(NotarisationRecord record,
                                                                     std::optional<QString> password) {
    // A backup is started without waiting: it keeps the repository alive until it ends.
    const auto self = shared_from_this();
    const auto line = [this](const QString& text) {
        m_parts.console(QStringLiteral("[NOTARISATION] ") + text);
    };
    std::optional<framework::HostedUser> user;
    QString failure;
    try {
        user = co_await m_parts.hostedAuth->currentUser();
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!failure.isEmpty()) {
        line(QStringLiteral("Zero-Trust metadata backup failed: ") + failure);
        co_return false;
    }
    if (!user) {
        line(QStringLiteral("Skipping backup: user is not logged in"));
        co_return false;
    }
    std::optional<QString> phrase;
    try {
        phrase = m_parts.store->readBoxString(QString::fromLatin1(identity::IdentityService::kMnemonicKey));
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!failure.isEmpty()) {
        line(QStringLiteral("Zero-Trust metadata backup failed: ") + failure);
        co_return false;
    }
    if (!phrase || phrase->isEmpty()) {
        line(QStringLiteral("Skipping backup: seed phrase not found in secure storage"));
        co_return false;
    }
    try {
        co_await m_parts.hostedAuth->idToken(false);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!failure.isEmpty()) {
        line(QStringLiteral("Auth token pre-check failed, skipping backup: ") + failure);
        co_return false;
    }
    try {
        const identity::MetadataCryptoService& crypto = *m_parts.metadataCrypto;
        const QByteArray key = co_await crypto.deriveMnemonicKey(*phrase);
        const DocumentReference document = backupDocument(user->uid, record.fileHash);
        const DocumentSnapshot existing = co_await document.get();
        vault::BundleMetadata metadata;
        if (existing.exists()) {
            const auto model = vault::EncryptedMetadataModel::fromMap(existing.data());
            std::optional<vault::BundleMetadata> previous;
            try {
                previous = co_await vault::decryptBundleMetadata(model, crypto, key, *m_parts.localisation);
            } catch (const std::exception& error) {
                failure = errorText(error);
            }
            if (!previous) {
                line(QStringLiteral(
                         "Existing backup not decryptable with the current identity, kept as is: ") +
                     failure);
                co_return false;
            }
            metadata.tags = previous->tags;
            metadata.directoryId = previous->directoryId;
        }
        metadata.title = record.title;
        metadata.description = record.description;
        metadata.filePassword = password;
        metadata.notarisationMap = record.toMap();
        const QString encrypted = co_await crypto.encryptMetadataString(metadata.toJson(), key);
        const vault::EncryptedMetadataModel model{record.fileHash, encrypted, m_parts.clock()};
        // Merged into the document read above, so fields of other writers stay; absent then, created now,
        // so a backup made meanwhile, perhaps under another identity, is never written over.
        if (existing.exists()) {
            co_await document.set(model.toMap(), SetOptions{true});
        } else {
            co_await document.create(model.toMap());
        }
        line(QStringLiteral("Zero-Trust metadata backup succeeded for: ") + record.fileHash);
        co_return true;
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    line(QStringLiteral("Zero-Trust metadata backup failed: ") + failure);
    co_return false;
}

QCoro::Task<> NotarisationRepository::deleteDraftBackup(NotarisationRecord record) {
    const auto line = [this](const QString& text) {
        m_parts.console(QStringLiteral("[DRAFT CLEANUP] ") + text);
    };
    const std::optional<QString> phrase =
        m_parts.store->readBoxString(QString::fromLatin1(identity::IdentityService::kMnemonicKey));
    // Without the phrase the backup cannot be told from one that holds an anchored proof: it stays.
    if (!phrase || phrase->isEmpty()) {
        co_return;
    }
    QString failure;
    try {
        const std::optional<framework::HostedUser> user = co_await m_parts.hostedAuth->currentUser();
        if (!user) {
            co_return;
        }
        const DocumentReference document = backupDocument(user->uid, record.fileHash);
        const DocumentSnapshot existing = co_await document.get(GetOptions{Source::server});
        if (!existing.exists()) {
            co_return;
        }
        const identity::MetadataCryptoService& crypto = *m_parts.metadataCrypto;
        const QByteArray key = co_await crypto.deriveMnemonicKey(*phrase);
        const vault::BundleMetadata backup = co_await vault::decryptBundleMetadata(
            vault::EncryptedMetadataModel::fromMap(existing.data()), crypto, key, *m_parts.localisation);
        if (backup.notarisationMap && !NotarisationRecord::fromMap(*backup.notarisationMap).isDraft()) {
            line(QStringLiteral("Cloud backup kept, it holds an anchored proof: ") + record.fileHash);
            co_return;
        }
        co_await document.remove();
        line(QStringLiteral("Deleted cloud backup: ") + record.fileHash);
        co_return;
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    line(QStringLiteral("Error deleting cloud backup: ") + failure);
}

std::optional<QString> NotarisationRepository::cacheArchive(const QByteArray& archive,
                                                            const QString& fileHash, const char* writtenLine,
                                                            const char* failedLine) {
    const QString path = cachedArchivePath(fileHash);
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size() && file.commit();
    if (written) {
        m_parts.console(QStringLiteral("[NOTARISATION] ") + QString::fromLatin1(writtenLine) + path);
        return std::nullopt;
    }
    const QString failure = file.errorString();
    m_parts.console(QStringLiteral("[NOTARISATION] ") + QString::fromLatin1(failedLine) + failure);
    return failure;
}

void NotarisationRepository::startBackup(const NotarisationRecord& record,
                                         const std::optional<QString>& password) {
    framework::startDetached(runBackup(shared_from_this(), record, password));
}

std::optional<QString> NotarisationRepository::storedPassword(const QString& fileHash,
                                                              const QString& failedLine) const {
    try {
        return m_parts.store->readBoxString(passwordKey(fileHash, uid()));
    } catch (const std::exception& error) {
        m_parts.console(failedLine + errorText(error));
    }
    return std::nullopt;
}

nlohmann::ordered_json
NotarisationRepository::pcapBodyField(const std::optional<QString>& hardwareSealPublicJson) {
    if (!hardwareSealPublicJson) {
        return nlohmann::ordered_json::object();
    }
    auto seal = nlohmann::ordered_json::parse(hardwareSealPublicJson->toStdString(), nullptr, false);
    if (!seal.is_object()) {
        return nlohmann::ordered_json::object();
    }
    nlohmann::ordered_json field = nlohmann::ordered_json::object();
    field["pcap"] = std::move(seal);
    return field;
}

QCoro::Task<AnchoringReply> NotarisationRepository::anchor(NotarisationRecord draft, QByteArray archive,
                                                           qint64 chargedBytes, QString relayLine) {
    const framework::Localisation& texts = *m_parts.localisation;
    const std::optional<framework::HostedUser> user = co_await m_parts.hostedAuth->currentUser();
    if (!user) {
        throw AppException(texts.tr("ui.notarisation_repository.utilisateur_non_connecte"));
    }
    const QString idToken = co_await m_parts.hostedAuth->idToken(false);
    const std::optional<QString> appCheckToken = co_await m_parts.backendAccess->getAppCheckToken();
    const QString path = draft.anchoringType == AnchoringType::fullArchive ? QStringLiteral("/anchor-full")
                                                                           : QStringLiteral("/anchor");
    m_parts.console(relayLine);
    framework::HttpRequest request =
        framework::HttpRequest{"POST",       QUrl(m_parts.backendOrigin + path),
                               {},           anchoringBody(archive, draft, chargedBytes),
                               std::nullopt, std::nullopt}
            .withHeader("Content-Type", "application/json")
            .withHeader("X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8())
            .withHeader("Authorization", "Bearer " + idToken.toUtf8())
            .withInactivityLimit(m_parts.anchoringInactivityLimit);
    archive.clear();
    const framework::HttpResponse response = co_await m_http.send(std::move(request));
    if (response.statusCode != 200) {
        const QString body = response.text();
        m_parts.console(QStringLiteral("[NOTARISATION] Backend error: ") + body);
        throw AppException(texts.tr("ui.notarisation_repository.ancrage_serveur_echoue",
                                    {{QStringLiteral("statusCode"), QString::number(response.statusCode)},
                                     {QStringLiteral("body"), body}}));
    }
    co_return AnchoringReply::fromBody(
        response.body, texts.tr("ui.notarisation_repository.l_ancrage_a_reussi_mais"), m_parts.console);
}

QCoro::Task<> NotarisationRepository::saveAnchored(NotarisationRecord record,
                                                   std::optional<QString> password) {
    // The ledger keeps the proof whatever happens here: the record is never turned into a draft, and its
    // backup starts even when no local copy could be saved.
    QString failure;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            co_await saveNotarisation(record);
            failure.clear();
            break;
        } catch (const std::exception& error) {
            failure = errorTextForm(error);
        }
        m_parts.console(QStringLiteral("[NOTARISATION] Failed to save anchored notarisation locally: ") +
                        failure);
    }
    startBackup(record, password);
    if (!failure.isEmpty()) {
        throw AppException(m_parts.localisation->tr(
            "ui.notarisation_repository.ancre_mais_sauvegarde_locale_echouee",
            {{QStringLiteral("txid"), record.txid.value_or(QString())}, {QStringLiteral("e"), failure}}));
    }
}

QCoro::Task<NotarisationRecord> NotarisationRepository::createNotarisation(NotarisationInput input) {
    const auto self = shared_from_this();
    const qint64 startedAt = m_parts.clock();
    const std::optional<QString> sealJson = publicSealJson(input.seal);
    const identity::PqcKeyPair keyPair = co_await m_pqc.derivePqcKeyPair(input.recoveryPhrase);

    m_parts.console(QStringLiteral("[NOTARISATION] Packaging files in ZIP bundle..."));
    // Reading the chosen files, gigabytes perhaps, is the worker's too: the interface keeps turning.
    QByteArray zip = co_await framework::runInWorker(
        [](const NotarisationInput& chosen, qint64 timestamp) {
            return identity::encodeZip(ProofArchiveEntries::build(chosen, timestamp));
        },
        input, startedAt);

    m_parts.console(
        QStringLiteral("[NOTARISATION] Encrypting archive (format v2, Argon2id + AES-256-GCM)..."));
    const identity::EncryptedArchive archive =
        co_await identity::ArchiveService::encryptArchiveV2(input.password, std::move(zip));
    const QString fileHash = archive.sha256Hex;

    const QString key = passwordKey(fileHash, uid());
    try {
        co_await m_parts.store->writeBoxString(key, input.password);
        m_parts.console(QStringLiteral("[NOTARISATION] Saved decryption password securely under key: ") +
                        key);
    } catch (const std::exception& error) {
        m_parts.console(QStringLiteral("[NOTARISATION] Failed to save decryption password: ") +
                        errorText(error));
    }

    m_parts.console(QStringLiteral("[NOTARISATION] Signing control hash (") + keyPair.algorithm +
                    QStringLiteral(")..."));
    NotarisationRecord draft;
    draft.id = fileHash;
    draft.title = input.title;
    draft.description = input.description;
    draft.fileName = input.fileName;
    draft.fileSize = archive.bytes.size();
    draft.fileHash = fileHash;
    draft.status = NotarisationStatus::pending;
    draft.timestamp = startedAt;
    draft.pqcAlgorithm = QString::fromLatin1(identity::kMlDsa87Algorithm);
    draft.publicKey = keyPair.publicKey;
    draft.signature = m_pqc.signWithKeyPair(keyPair, QByteArray::fromHex(fileHash.toLatin1()));
    draft.anchoringType = input.anchoringType;
    draft.hardwareSealPublicJson = sealJson;

    // A draft is only its record and its archive on this device: without the archive nothing could
    // anchor it later, so no record claims one.
    if (input.saveAsDraft) {
        const std::optional<QString> notWritten = cacheArchive(
            archive.bytes, fileHash,
            "Encrypted draft archive cached locally at: ", "Failed to cache encrypted draft archive: ");
        if (notWritten) {
            throw AppException(
                m_parts.localisation->tr("ui.notarisation_repository.draft_archive_not_written",
                                         {{QStringLiteral("e"), *notWritten}}));
        }
        co_await saveNotarisation(draft);
        startBackup(draft, input.password);
        co_return draft;
    }

    std::optional<AnchoringReply> reply;
    QString failure;
    try {
        reply = co_await anchor(draft, archive.bytes, pickedFilesBytes(input.files),
                                QStringLiteral("[NOTARISATION] Relaying encrypted payload to backend..."));
    } catch (const std::exception& error) {
        failure = errorTextForm(error);
    }
    if (!reply) {
        m_parts.console(QStringLiteral("[NOTARISATION] Upload failed, falling back to saving local draft: ") +
                        failure);
        const std::optional<QString> notWritten = cacheArchive(
            archive.bytes, fileHash,
            "Encrypted draft fallback archive cached locally at: ", "Failed to cache fallback archive: ");
        if (notWritten) {
            throw AppException(m_parts.localisation->tr(
                "ui.notarisation_repository.anchoring_failed_no_draft", {{QStringLiteral("e"), failure}}));
        }
        co_await saveNotarisation(draft);
        startBackup(draft, input.password);
        throw AppException(m_parts.localisation->tr(
            "ui.notarisation_repository.echec_de_l_ancrage_blockchain", {{QStringLiteral("e"), failure}}));
    }

    const NotarisationRecord anchored = withAnchoring(draft, *reply);
    cacheArchive(archive.bytes, fileHash,
                 "Encrypted archive cached locally at: ", "Failed to cache encrypted archive locally: ");
    co_await saveAnchored(anchored, input.password);
    co_return anchored;
}

QCoro::Task<NotarisationRecord> NotarisationRepository::anchorDraft(NotarisationRecord draft) {
    const auto self = shared_from_this();
    const framework::Localisation& texts = *m_parts.localisation;
    // Only a name built from a real fingerprint is read: anything else could name another file.
    const QString path = cachedArchivePath(draft.fileHash);
    if (!isFingerprint(draft.fileHash) || !QFileInfo::exists(path)) {
        throw AppException(texts.tr("ui.notarisation_repository.fichier_coffre_fort_local_manquant"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppException(file.errorString());
    }
    QByteArray archive = file.readAll();
    file.close();
    const AnchoringReply reply =
        co_await anchor(draft, std::move(archive), draft.fileSize,
                        QStringLiteral("[NOTARISATION] Relaying encrypted draft archive to backend..."));
    const NotarisationRecord anchored = withAnchoring(draft, reply);
    co_await saveAnchored(
        anchored,
        storedPassword(draft.fileHash,
                       QStringLiteral("[NOTARISATION] Failed to retrieve draft password for backup: ")));
    co_return anchored;
}

QCoro::Task<int> NotarisationRepository::refreshPendingTimestamps() {
    const auto self = shared_from_this();
    if (!uid()) {
        co_return 0;
    }
    std::vector<NotarisationRecord> candidates;
    for (NotarisationRecord& record : loadNotarisations()) {
        // The fingerprint goes into the request's path.
        if (candidates.size() < kCatchUpBatch && record.needsTimestampCatchUp() &&
            isFingerprint(record.fileHash)) {
            candidates.push_back(std::move(record));
        }
    }
    if (candidates.empty()) {
        co_return 0;
    }
    int count = 0;
    QString failure;
    try {
        const QString idToken = co_await m_parts.hostedAuth->idToken(false);
        const QByteArray appCheckToken =
            (co_await m_parts.backendAccess->getAppCheckToken()).value_or(QString()).toUtf8();
        for (const NotarisationRecord& candidate : candidates) {
            framework::HttpRequest request =
                framework::HttpRequest::get(
                    QUrl(m_parts.backendOrigin + QStringLiteral("/timestamp-status/") + candidate.fileHash))
                    .withHeader("X-Firebase-AppCheck", appCheckToken)
                    .withHeader("Authorization", "Bearer " + idToken.toUtf8())
                    .withTimeout(m_parts.timestampStatusTimeLimit);
            const framework::HttpResponse response = co_await m_http.send(std::move(request));
            if (response.statusCode != 200) {
                continue;
            }
            const std::optional<NotarisationRecord> merged =
                mergeTimestampStatus(candidate, nlohmann::ordered_json::parse(response.body.toStdString()));
            if (!merged) {
                continue;
            }
            co_await saveNotarisation(*merged);
            startBackup(*merged, m_parts.store->readBoxString(passwordKey(merged->fileHash, uid())));
            ++count;
        }
        co_return count;
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    m_parts.console(QStringLiteral("[TSA_CATCHUP] Rafraîchissement impossible : ") + failure);
    co_return count;
}

} // namespace quorvantis::notarisation
