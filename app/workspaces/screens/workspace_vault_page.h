#pragma once

#include "state/provider.h"

#include <QString>
#include <functional>

class QWidget;

namespace quorvantis::workspaces {

// Builds the shared vault of a workspace, the page a join and the hub lead to.
using WorkspaceVaultPage = std::function<QWidget*(const QString& workspaceId)>;

// The module sets the shared vault screen; without it, a page that says it is not part of this version.
extern const framework::state::Provider<WorkspaceVaultPage> workspaceVaultPageProvider;

} // namespace quorvantis::workspaces
