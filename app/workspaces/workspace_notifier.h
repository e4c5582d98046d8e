#pragma once

#include "state/async_notifier.h"
#include "workspaces/models/workspace_state.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::workspaces {

// The signed-in user's workspaces and what a proof screen does with them.
class WorkspaceNotifier : public framework::state::AsyncNotifier<WorkspaceState> {
public:
    // One proof handed to a workspace.
    struct ProofShare {
        QString fileHash;
        QString description;
        std::optional<QString> filePassword;
        // The proof's record as its serialised map.
        nlohmann::ordered_json recordMap;
        QStringList tags;
        QString title;
        QString workspaceId;
    };

    // True when the proof was stored in the workspace; false on any failure, after its console line.
    // Never throws.
    virtual QCoro::Task<bool> shareProofToWorkspace(ProofShare share);

protected:
    // No workspace is listed on this build.
    QCoro::Task<WorkspaceState> build() override;
};

} // namespace quorvantis::workspaces
