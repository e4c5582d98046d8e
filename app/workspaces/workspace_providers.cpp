#include "workspaces/workspace_providers.h"

#include "hosted/documents/firebase_firestore_provider.h"

namespace quorvantis::workspaces {

const framework::state::Provider<std::shared_ptr<WorkspaceCipher>> workspaceCipherProvider(
    "workspaceCipherProvider", [](framework::state::Ref&) { return std::make_shared<WorkspaceCipher>(); },
    framework::state::Lifetime::keepAlive);

const framework::state::Provider<std::shared_ptr<WorkspaceRepository>> workspaceRepositoryProvider(
    "workspaceRepositoryProvider",
    [](framework::state::Ref& ref) {
        return std::make_shared<WorkspaceRepository>(
            *ref.read(framework::documents::firebaseFirestoreProvider), ref.read(workspaceCipherProvider));
    },
    framework::state::Lifetime::keepAlive);

const framework::state::NotifierProvider<WorkspaceNotifier>
    workspaceProvider("workspaceProvider", framework::state::Lifetime::keepAlive);

} // namespace quorvantis::workspaces
