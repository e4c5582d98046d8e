/*
 * Wires the workspace cipher, repository and notifier into the provider container. The repository
 * factory reads the document store, cipher and localisation once, while it builds, but keeps the
 * signed-in user behind a callback, so a change of account needs no new repository. All three
 * providers are keepAlive, so the repository and the other users of the cipher provider share one
 * cipher object.
 */
#include "workspaces/workspace_providers.h"

#include "hosted/documents/firebase_firestore_provider.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"

namespace quorvantis::workspaces {

const framework::state::Provider<std::shared_ptr<WorkspaceCipher>> workspaceCipherProvider(
    "workspaceCipherProvider", [](framework::state::Ref&) { return std::make_shared<WorkspaceCipher>(); },
    framework::state::Lifetime::keepAlive);

std::shared_ptr<WorkspaceRepository> makeWorkspaceRepository(framework::state::Ref& ref,
                                                             WorkspaceRepository::Console console) {
    // Asked at the moment of each operation, through the container, which outlives this provider.
    framework::state::ProviderContainer* container = &ref.container();
    WorkspaceRepository::Session session;
    // Captures the container pointer by value and not ref, because the callback is stored in the
    // repository and runs after this function has returned.
    session.signedInAccount = [container]() -> std::optional<WorkspaceRepository::Account> {
        const auto* user = container->read(auth::authStateProvider).valueOrNull();
        // Two cases end as no account: the auth state holds no value, or its value says that
        // nobody is signed in.
        if (user == nullptr || !user->has_value()) {
            return std::nullopt;
        }
        return WorkspaceRepository::Account{(*user)->uid, (*user)->email, std::nullopt};
    };
    session.localisation = ref.read(framework::localisationProvider);
    session.console = std::move(console);
    return std::make_shared<WorkspaceRepository>(*ref.read(framework::documents::firebaseFirestoreProvider),
                                                 ref.read(workspaceCipherProvider), std::move(session));
}

const framework::state::Provider<std::shared_ptr<WorkspaceRepository>> workspaceRepositoryProvider(
    "workspaceRepositoryProvider",
    [](framework::state::Ref& ref) {
        return makeWorkspaceRepository(ref, shell::DiagnosticLogger::printToStdout);
    },
    framework::state::Lifetime::keepAlive);

const framework::state::NotifierProvider<WorkspaceNotifier>
    workspaceProvider("workspaceProvider", framework::state::Lifetime::keepAlive);

} // namespace quorvantis::workspaces
