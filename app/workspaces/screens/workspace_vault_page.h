#pragma once

#include "state/provider.h"

#include <QString>
#include <functional>

class QWidget;

namespace quorvantis::workspaces {

// Builds the shared vault of a workspace, the page a join and the hub lead to.
using WorkspaceVaultPage = std::function<QWidget*(const QString& workspaceId)>;

// Until the shared vault is part of this version, a page that says it is not.
extern const framework::state::Provider<WorkspaceVaultPage> workspaceVaultPageProvider;

} // namespace quorvantis::workspaces
