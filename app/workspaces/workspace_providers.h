#pragma once

#include "state/notifier_provider.h"
#include "state/provider.h"
#include "workspaces/workspace_cipher.h"
#include "workspaces/workspace_notifier.h"
#include "workspaces/workspace_repository.h"

#include <memory>

namespace quorvantis::workspaces {

// The one workspace cipher; the identity binding takes it as its key unwrapper.
extern const framework::state::Provider<std::shared_ptr<WorkspaceCipher>> workspaceCipherProvider;
// The repository over the scope's document store, cipher, localisation and signed-in user, its console
// lines given to console.
std::shared_ptr<WorkspaceRepository> makeWorkspaceRepository(framework::state::Ref& ref,
                                                             WorkspaceRepository::Console console);
// The workspace documents over the document store and the cipher; built once.
extern const framework::state::Provider<std::shared_ptr<WorkspaceRepository>> workspaceRepositoryProvider;
// The signed-in user's workspaces; kept for the whole process once read.
extern const framework::state::NotifierProvider<WorkspaceNotifier> workspaceProvider;

} // namespace quorvantis::workspaces
