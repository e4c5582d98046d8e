#pragma once

#include "hosted/documents/firebase_firestore.h"
#include "hosted/hosted_auth.h"
#include "identity/models/encrypted_archive.h"
#include "identity/pqc/pqc_service.h"
#include "identity/services/metadata_crypto_service.h"
#include "localisation/localisation.h"
#include "network/http_client.h"
#include "notarisation/models/notarisation_record.h"
#include "notarisation/services/anchoring_reply.h"
#include "notarisation/services/notarisation_input.h"
#include "notarisation/services/record_list_store.h"
#include "settings/app_settings.h"
#include "shell/backend/backend_access.h"
#include "shell/store/secure_box_store.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvantis::notarisation {

// The user's proofs: the local list in the encrypted box, the expired-draft purge and, over the hosted
// services, the notarisation pipeline and the zero-trust cloud backup. Every call works out the signed-in
// user again, so one repository serves whoever is signed in at that moment. Tagged lines go to the
// console only, never to the diagnostics log.
class NotarisationRepository : public std::enable_shared_from_this<NotarisationRepository> {
public:
    using Console = std::function<void(const QString&)>;
    // Milliseconds since the Unix epoch.
    using Clock = std::function<qint64()>;
    // The uid of the user signed in at this moment, or none.
    using SignedInUid = std::function<std::optional<QString>()>;

    static constexpr qint64 kDraftLifetimeMs = 172800000;

    struct Parts {
        std::shared_ptr<shell::SecureBoxStore> store{};
        SignedInUid signedInUid{};
        // Where "vault_" + fingerprint + ".bin" files are cached.
        QString documentsFolder{};
        Console console{};
        Clock clock{};
        // The hosted services of the cloud backup and the anchoring.
        framework::HostedAuth* hostedAuth = nullptr;
        framework::documents::FirebaseFirestore* documents = nullptr;
        std::shared_ptr<const identity::MetadataCryptoService> metadataCrypto{};
        const framework::Localisation* localisation = nullptr;
        shell::BackendAccess* backendAccess = nullptr;
        // The service's API origin without a trailing "/".
        QString backendOrigin{};
        std::chrono::milliseconds anchoringInactivityLimit = framework::settings::kAnchoringInactivityLimit;
        // The whole of one timestamp status request, reply included.
        std::chrono::milliseconds timestampStatusTimeLimit = std::chrono::seconds(30);
    };

    // At most this many proofs are asked about per timestamp catch-up; the others wait for the next run.
    static constexpr std::size_t kCatchUpBatch = 20;

    explicit NotarisationRepository(Parts parts);

    // The list of the signed-in user (or of nobody), in stored order; never fails.
    std::vector<NotarisationRecord> loadNotarisations() const;
    // Replaces the record of the same fingerprint and appends it; box failures reach the caller.
    QCoro::Task<> saveNotarisation(NotarisationRecord record);
    // The same for several records in one write of the list, in their order.
    QCoro::Task<> saveNotarisations(std::vector<NotarisationRecord> records);
    // Removes the proof and its password entry; the cached archive and the cloud backup stay.
    QCoro::Task<> deleteNotarisation(QString fileHash);
    // Removes every draft at least 48 hours old, with its cached archive; true when one was removed.
    QCoro::Task<bool> purgeExpiredDrafts();

    // Turns the chosen files into a proof: the key pair of the phrase, the ZIP of the files and
    // "metadata.json", the archive in format v2 with its password stored, the signature of the
    // fingerprint, then the anchoring, the cached "vault_" file, the saved record and a backup started
    // without waiting. A failure before the anchoring saves nothing. A failure of the anchoring saves the
    // proof as a draft and fails with "ui.notarisation_repository.echec_de_l_ancrage_blockchain"; once the
    // ledger id is known the proof stays anchored, and a local save that fails twice fails with a message
    // that gives the ledger id.
    QCoro::Task<NotarisationRecord> createNotarisation(NotarisationInput input);

    // Writes the proof's encrypted backup users/{uid}/bundles/{fileHash}: title, description, password
    // and record, with the tags and cloud folder of the backup it replaces. True when the document was
    // written; false, after its console line, when nobody is signed in, no recovery phrase is stored, the
    // ID token cannot be had, the existing backup is under another identity, or anything fails. Only a
    // document found beforehand is merged into; otherwise it is created, and one made meanwhile is kept.
    // Never throws.
    QCoro::Task<bool> backupNotarisationMetadata(NotarisationRecord record, std::optional<QString> password);

    // Sends a draft whose archive is cached here for anchoring, with its current title and description,
    // and gives the anchored record, saved, with the timestamp the reply brings. Fails with the localised
    // message of the case (archive missing, nobody signed in, refusal, no ledger id), the draft left as
    // it was; once the ledger id is known, a local save that fails twice fails with a message that gives
    // it.
    QCoro::Task<NotarisationRecord> anchorDraft(NotarisationRecord draft);
    // {"pcap": the seal} to add to an anchoring request when the seal text is a JSON object, else {}.
    static nlohmann::ordered_json pcapBodyField(const std::optional<QString>& hardwareSealPublicJson);
    // Asks the backend, one proof after the other, whether the timestamp of the first anchored proofs
    // still without one has arrived, and saves each that has. Gives how many did; a failure ends the
    // run with its console line and the count so far.
    QCoro::Task<int> refreshPendingTimestamps();

    static QString passwordKey(const QString& fileHash, const std::optional<QString>& uid);
    QString cachedArchivePath(const QString& fileHash) const;

private:
    std::optional<QString> uid() const;
    void deleteCachedArchive(const NotarisationRecord& record);
    // The record's own fileName, title, description and seal go with the archive, and the size charged:
    // the one whose cost the screen showed.
    QCoro::Task<AnchoringReply> anchor(NotarisationRecord draft, QByteArray archive, qint64 chargedBytes,
                                       QString relayLine);
    // Written whole or not at all; a failure is printed, and its text returned.
    std::optional<QString> cacheArchive(const QByteArray& archive, const QString& fileHash,
                                        const char* writtenLine, const char* failedLine);
    QCoro::Task<> saveAnchored(NotarisationRecord record, std::optional<QString> password);
    void startBackup(const NotarisationRecord& record, const std::optional<QString>& password);
    // The stored archive password of the proof, none when absent or unreadable (after line + the error).
    std::optional<QString> storedPassword(const QString& fileHash, const QString& failedLine) const;
    // The backup of an expired draft goes with it, unless it holds an anchored proof by now.
    QCoro::Task<> deleteDraftBackup(NotarisationRecord record);
    framework::documents::DocumentReference backupDocument(const QString& uid, const QString& fileHash) const;

    Parts m_parts;
    RecordListStore m_list;
    identity::PqcService m_pqc;
    framework::HttpClient m_http;
};

} // namespace quorvantis::notarisation
