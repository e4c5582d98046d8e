#include "finish_account_deletion.h"

#include "auth_providers.h"
#include "errors/error_type_name.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"

namespace quorvantis::auth {

namespace {

void reportIncompleteWipe(const std::exception& error) {
    shell::DiagnosticLogger::printToStdout(QStringLiteral("[ACCOUNT] Coffre local non effacé : ") +
                                           framework::errorTypeName(error));
}

// The document-store plugin's cache of the user's documents; true when it is gone.
QCoro::Task<bool> clearDocumentCache(framework::state::ProviderContainer& container, QString userId) {
    try {
        co_await container.read(framework::documents::firebaseFirestoreProvider)->clearUserCache(userId);
    } catch (const std::exception& error) {
        reportIncompleteWipe(error);
        co_return false;
    }
    co_return true;
}

} // namespace

QCoro::Task<bool> finishAccountDeletion(framework::state::ProviderContainer& container,
                                        QString documentsFolder) {
    bool complete = false;
    QString userId;
    try {
        // The hosted session outlives the deleted account until the sign-out below, so it names the user.
        const auto user = co_await container.read(framework::hostedAuthProvider)->currentUser();
        userId = user ? user->uid : QString();
        complete =
            co_await container.read(shell::secureBoxStoreProvider)->wipeLocalVault(userId, documentsFolder);
    } catch (const std::exception& error) {
        // The account is gone on the backend: the session must end even when the box cannot be cleared.
        reportIncompleteWipe(error);
    }
    // Whatever the box did: the cached documents are the user's too.
    if (!userId.isEmpty()) {
        const bool cacheCleared = co_await clearDocumentCache(container, userId);
        complete = complete && cacheCleared;
    }
    co_await container.notifier(authControllerProvider).signOut();
    co_return complete;
}

} // namespace quorvantis::auth
