#pragma once

#include "workspaces/models/workspace_model.h"

#include <QString>
#include <optional>

namespace quorvantis::workspaces {

// The outcome of a committed join: the workspace's id, and the workspace as read again after the
// commit, none when that read failed (the membership stands either way).
struct JoinedWorkspace {
    QString id;
    std::optional<WorkspaceModel> stored;
};

} // namespace quorvantis::workspaces
