#pragma once

#include "workspaces/workspace_model.h"

#include <vector>

namespace quorvantis::workspaces {

// What the workspace notifier publishes: the workspaces of the signed-in user, in listed order.
struct WorkspaceState {
    std::vector<WorkspaceModel> workspaces;

    bool operator==(const WorkspaceState&) const = default;
};

} // namespace quorvantis::workspaces
