#pragma once

#include "proofs/exports/certificate_progress.h"
#include "proofs/source/proof_archive_source.h"
#include "state/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::framework {
class HostedAuth;
}

namespace quorvantis::framework::documents {
class FirebaseFirestore;
}

namespace quorvantis::identity {
class MetadataCryptoService;
}

namespace quorvantis::shell {
class BackendAccess;
class SecureBoxStore;
} // namespace quorvantis::shell

namespace quorvantis::proofs {

// What a certificate run works with besides the detail: the archive source, the folders, the sealed
// certificate cache, the cloud record and the pauses that keep each step readable on screen.
class ProofCertificateService {
public:
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    // The copy in the cloud record is written only up to this many base64 characters.
    static constexpr qsizetype kMaxCloudCopyLength = 900000;

    struct Parts {
        std::shared_ptr<const ProofArchiveSource> source;
        std::shared_ptr<shell::SecureBoxStore> store;
        std::shared_ptr<identity::MetadataCryptoService> metadataCrypto;
        framework::documents::FirebaseFirestore* documents = nullptr;
        std::function<std::optional<QString>()> signedInUid;
        QString documentsFolder;
        QString temporaryFolder;
        // The bundle's asset folder, where the PDF texts, fonts and logo are.
        QString assetFolder;
        std::function<QDateTime()> clock;
        // Every wait of a run goes through here.
        Pause pause;
        // Console lines (never the diagnostics log).
        std::function<void(const QString&)> console;
        // Sees each run's streams from their first value.
        std::function<void(CertificateProgress&)> onRunStarted;
        std::chrono::milliseconds gatewayTimeout{15000};
        // The cloud vault's request: the signed-in user's ID token and the App Check token.
        framework::HostedAuth* hostedAuth = nullptr;
        shell::BackendAccess* backendAccess = nullptr;
        std::chrono::milliseconds vaultTimeout{15000};
        // Asked when the copy is made.
        std::function<qsizetype()> maxCloudCopyLength = [] {
            return kMaxCloudCopyLength;
        };
    };

    explicit ProofCertificateService(Parts parts);

    const Parts& parts() const { return m_parts; }

    // documents folder + "/" + pdfCacheFileName; a format error for anything but a fingerprint.
    QString certificateCachePath(const QString& fileHash, const QString& language) const;
    // Sealed with AES-256-GCM under the signed-in user's certificate key from the local box (made at the
    // first write), bound to the file's name; written whole or not at all.
    QCoro::Task<> writeCertificateCache(QString path, QByteArray pdf) const;
    // The PDF of a cache file; a file that is missing, unreadable or does not unseal under the user's key
    // fails.
    QByteArray readCertificateCache(const QString& path) const;
    // Replaces the archive cache file whole; a failure is the caller's to ignore.
    void writeArchiveCache(const QString& fileHash, const QByteArray& archive) const;
    // documents folder + "/" + fileName, written whole; the path.
    QString writeToDocuments(const QString& fileName, const QByteArray& bytes) const;
    // Merges "encryptedPdfBackup" and "pdfBackupUpdatedAt" into users/{uid}/bundles/{fileHash}.
    QCoro::Task<> writeCloudCopy(QString uid, QString fileHash, QString encryptedPdf) const;

    // The archive password the local box keeps for this proof and the signed-in user; none without a user.
    std::optional<QString> storedPassword(const QString& fileHash) const;

    // The box entry of a user's certificate key.
    static QString certificateKeyName(const std::optional<QString>& uid);

private:
    std::optional<QByteArray> certificateKey() const;

    Parts m_parts;
};

// Over the run's archive source, local box, document store, signed-in user and application folders,
// with Qt's timers for the pauses.
extern const framework::state::Provider<std::shared_ptr<const ProofCertificateService>>
    proofCertificateServiceProvider;
// The bundle's asset folder; the module gives it.
extern const framework::state::Provider<QString> assetFolderProvider;

} // namespace quorvantis::proofs
