#pragma once

#include <QString>

namespace quorvantis::workspaces {

// Ids that other users wrote or sent are checked before they name a document path: a failing check
// throws a FormatError and no request leaves.
class WorkspaceIds {
public:
    // Workspace, folder and audit entry ids: version-4 UUIDs.
    static bool isUuidV4(const QString& id);
    // Shared proofs and invite hashes: fingerprints, 64 lower-case hex characters.
    static bool isHashId(const QString& id);
    // 1 to 128 of A-Z, a-z, 0-9, "_" and "-".
    static bool isUid(const QString& uid);

    static const QString& checkedWorkspaceId(const QString& id);
    static const QString& checkedFolderId(const QString& id);
    static const QString& checkedBundleId(const QString& id);
    static const QString& checkedInviteHash(const QString& hash);
    static const QString& checkedUid(const QString& uid);
};

} // namespace quorvantis::workspaces
