#pragma once

#include "state/notifier_provider.h"
#include "state/provider.h"
#include "workspaces/workspace_cipher.h"
#include "workspaces/workspace_notifier.h"

#include <memory>

namespace quorvantis::workspaces {

// The one workspace cipher; the identity binding takes it as its key unwrapper.
extern const framework::state::Provider<std::shared_ptr<WorkspaceCipher>> workspaceCipherProvider;
// The signed-in user's workspaces; kept for the whole process once read.
extern const framework::state::NotifierProvider<WorkspaceNotifier> workspaceProvider;

} // namespace quorvantis::workspaces
