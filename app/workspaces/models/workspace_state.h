#pragma once

#include "workspaces/models/decrypted_audit_row.h"
#include "workspaces/models/workspace_bundle_metadata.h"
#include "workspaces/models/workspace_bundle_model.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/models/workspace_directory_model.h"
#include "workspaces/models/workspace_member.h"
#include "workspaces/models/workspace_model.h"

#include <QByteArray>
#include <QHash>
#include <functional>
#include <optional>
#include <vector>

namespace quorvantis::workspaces {

// What the workspace notifier publishes: the signed-in user's workspaces and, once one is selected, its
// members, shared proofs, folders, audit rows and master key (in memory only).
struct WorkspaceState {
    // The arguments of copyWith: a given value replaces the field, an absent one keeps it, except the
    // error, which an absent value clears. The open folder comes as a function so it can become none.
    struct Changes {
        std::optional<std::vector<WorkspaceModel>> workspaces = std::nullopt;
        std::optional<QString> selectedWorkspaceId = std::nullopt;
        std::optional<std::vector<WorkspaceMember>> members = std::nullopt;
        std::optional<std::vector<WorkspaceBundleModel>> bundles = std::nullopt;
        std::optional<QHash<QString, WorkspaceBundleMetadata>> bundleMetadata = std::nullopt;
        std::optional<std::vector<WorkspaceDirectoryModel>> directories = std::nullopt;
        std::optional<QHash<QString, WorkspaceDirectoryMetadata>> directoryMetadata = std::nullopt;
        std::optional<bool> directoriesLoaded = std::nullopt;
        std::function<std::optional<QString>()> currentDirectoryId = nullptr;
        std::optional<std::vector<DecryptedAuditRow>> auditRows = std::nullopt;
        std::optional<QByteArray> workspaceKey = std::nullopt;
        std::optional<bool> isLoading = std::nullopt;
        std::optional<QString> error = std::nullopt;
    };

    std::vector<WorkspaceModel> workspaces;
    std::optional<QString> selectedWorkspaceId;
    // joinedAt ascending.
    std::vector<WorkspaceMember> members;
    // createdAt descending.
    std::vector<WorkspaceBundleModel> bundles;
    // The proofs whose metadata decrypted.
    QHash<QString, WorkspaceBundleMetadata> bundleMetadata;
    // updatedAt descending.
    std::vector<WorkspaceDirectoryModel> directories;
    QHash<QString, WorkspaceDirectoryMetadata> directoryMetadata;
    // True once the selection's folders subscription has delivered: only then does a proof whose folder
    // is not among the folders count as lying at the root.
    bool directoriesLoaded = false;
    // The folder open in the shared vault; none is the root.
    std::optional<QString> currentDirectoryId;
    // timestamp descending.
    std::vector<DecryptedAuditRow> auditRows;
    // The selected workspace's unwrapped master key, 32 bytes.
    std::optional<QByteArray> workspaceKey;
    bool isLoading = false;
    std::optional<QString> error;

    WorkspaceState copyWith(Changes changes) const;

    bool operator==(const WorkspaceState&) const = default;
};

} // namespace quorvantis::workspaces
