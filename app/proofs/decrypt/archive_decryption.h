#pragma once

#include "notarisation/models/notarisation_record.h"
#include "proofs/decrypt/archive_decryption_failure.h"
#include "proofs/decrypt/decrypted_archive.h"
#include "proofs/decrypt/fetched_archive.h"
#include "proofs/source/proof_archive_source.h"
#include "state/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::framework {
class HostedAuth;
}

namespace quorvantis::shell {
class BackendAccess;
}

namespace quorvantis::proofs {

// Opens a proof's archive with its password: a proof-only proof's from the cloud vault, a full-archive
// proof's from the ledger gateway or, when the gateway answers without it, from this machine's cache;
// checked against the fingerprint, decrypted and unpacked. Its "[VAULT DEBUG]" lines give lengths,
// statuses and names, never the password, the key, a token or a file's content.
class ArchiveDecryption : public std::enable_shared_from_this<ArchiveDecryption> {
public:
    using Console = std::function<void(const QString&)>;

    // Whose proof is opened. A proof another workspace member shared is read from the service only: the
    // vault's 401 or 404 falls to the ledger gateway when the record has a ledger id, and this machine's
    // cache is never read.
    enum class Policy { ownProof, sharedProof };

    struct Parts {
        std::shared_ptr<const ProofArchiveSource> source;
        framework::HostedAuth* hostedAuth = nullptr;
        shell::BackendAccess* backendAccess = nullptr;
        // VEK_BACKEND_URL as the environment file holds it, for the log.
        std::optional<QString> configuredBackendUrl;
        // Whether the environment file was loaded at start; a shared proof's vault is not asked without it.
        bool environmentLoaded = true;
        QString backendOrigin;
        Console console;
        std::chrono::milliseconds vaultTimeout{15000};
        std::chrono::milliseconds gatewayTimeout{20000};
        Policy policy = Policy::ownProof;
    };

    struct Result {
        DecryptedArchive archive;
        QByteArray key;
    };

    explicit ArchiveDecryption(Parts parts);

    // Every failure is an ArchiveDecryptionFailure naming its cause; the caller's state is not touched.
    QCoro::Task<Result> decrypt(notarisation::NotarisationRecord record, QString password) const;

private:
    QCoro::Task<Result> open(const notarisation::NotarisationRecord& record, const QString& password) const;
    // The archive's key, once its SHA-256 is the fingerprint; the views it lends its workers end with it.
    QCoro::Task<QByteArray> checkedKey(const FetchedArchive& archive, const QString& fileHash,
                                       const QString& password) const;
    QCoro::Task<FetchedArchive> fromVault(const notarisation::NotarisationRecord& record) const;
    QCoro::Task<FetchedArchive> fromLedger(const notarisation::NotarisationRecord& record) const;
    // The gateway's archive of a shared proof the vault did not give; every failure names the fallback.
    QCoro::Task<FetchedArchive> fromLedgerAfterVault(const QString& txid) const;
    // A download whose 200 reply carries no archive fails with cause, for a shared proof only.
    QCoro::Task<ArchiveDownload> checkedReply(QCoro::Task<ArchiveDownload> download,
                                              ArchiveDecryptionFailure::Cause cause) const;
    // Shared proofs' replies are read in the character set of their content type.
    ProofArchiveSource::BodyReading bodyReading() const;
    void log(const QString& text) const;

    Parts m_parts;
};

// Over the run's archive source, authentication, backend and standard output.
extern const framework::state::Provider<std::shared_ptr<const ArchiveDecryption>> archiveDecryptionProvider;
// The same for proofs shared into a workspace, both requests waiting at most 15 seconds.
extern const framework::state::Provider<std::shared_ptr<const ArchiveDecryption>>
    sharedArchiveDecryptionProvider;

} // namespace quorvantis::proofs
