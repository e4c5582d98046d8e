#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::proofs {

// What one opened proof detail holds besides its text fields; discarded when the detail closes. Only
// the detail's operations and the features plugged into it write it, through the detail.
struct BundleDetailState {
    // Target folder of the manage tab; none is the root.
    std::optional<QString> selectedFolderId;
    // Workspace to share into on save.
    std::optional<QString> selectedWorkspaceId;
    bool isSaving = false;
    // The archive was decrypted in this detail.
    bool isDecrypted = false;
    bool isDecrypting = false;
    // Names of the decrypted files, in archive order, then the proof's own files.
    QStringList decryptedFileNames;
    // Those of decryptedFileNames that the proof adds (its timestamp token and authority certificate), not
    // the archive.
    QStringList proofFileNames;
    QHash<QString, QByteArray> decryptedFiles;
    // The decrypted "metadata.json".
    std::optional<nlohmann::ordered_json> decryptedMetadata;
    // The archive key the decryption derived, reused by the certificate.
    std::optional<QByteArray> archiveKey;
    bool isAnchoring = false;
    // A certificate was generated in this detail and cachedCertificateFile names it.
    bool certificateCached = false;
    std::optional<QString> cachedCertificateFile;
    bool isDownloadingPackage = false;
    bool isExportingCapsule = false;
};

} // namespace quorvantis::proofs
