#include "workspaces/workspace_providers.h"

namespace quorvantis::workspaces {

const framework::state::Provider<std::shared_ptr<WorkspaceCipher>> workspaceCipherProvider(
    "workspaceCipherProvider", [](framework::state::Ref&) { return std::make_shared<WorkspaceCipher>(); },
    framework::state::Lifetime::keepAlive);

const framework::state::NotifierProvider<WorkspaceNotifier>
    workspaceProvider("workspaceProvider", framework::state::Lifetime::keepAlive);

} // namespace quorvantis::workspaces
