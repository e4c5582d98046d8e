#include "finish_account_deletion.h"

#include "auth_providers.h"
#include "errors/error_type_name.h"
#include "hosted/hosted_auth_provider.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"

namespace quorvantis::auth {

QCoro::Task<bool> finishAccountDeletion(framework::state::ProviderContainer& container,
                                        QString documentsFolder) {
    bool complete = false;
    try {
        // The hosted session outlives the deleted account until the sign-out below, so it names the user.
        const auto user = co_await container.read(framework::hostedAuthProvider)->currentUser();
        const QString userId = user ? user->uid : QString();
        complete =
            co_await container.read(shell::secureBoxStoreProvider)->wipeLocalVault(userId, documentsFolder);
    } catch (const std::exception& error) {
        // The account is gone on the backend: the session must end even when the box cannot be cleared.
        shell::DiagnosticLogger::printToStdout(QStringLiteral("[ACCOUNT] Coffre local non effacé : ") +
                                               framework::errorTypeName(error));
    }
    co_await container.notifier(authControllerProvider).signOut();
    co_return complete;
}

} // namespace quorvantis::auth
