/*
 * Wires the authentication objects to the hosted service, the backend, the storage and the
 * translations, so that other code gets them by reading a provider. The factories take their
 * collaborators from other providers and pass many of them on by reference, so these must outlive
 * the objects made here.
 */
#include "auth_providers.h"

#include "hosted/current_id_token.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_storage_provider.h"

namespace quorvantis::auth {

using framework::state::AsyncNotifierProvider;
using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider(
    "authRepositoryProvider",
    [](Ref& ref) {
        // The pointers read here are dereferenced unchecked, so their providers must give non-null
        // ones.
        return std::make_shared<AuthRepository>(
            *ref.read(framework::hostedAuthProvider), *ref.read(shell::backendAccessProvider),
            ref.read(shell::backendOriginProvider), *ref.read(framework::localisationProvider),
            shell::logDiagnostic);
    },
    Lifetime::keepAlive);

// It has no factory of its own, so the override must be in place before
// localAuthRepositoryProvider is first read.
const Provider<framework::LocalVerification*> localVerificationProvider =
    Provider<framework::LocalVerification*>::requiringOverride(
        "localVerificationProvider", "localVerificationProvider must be overridden by the root scope");

const Provider<std::shared_ptr<LocalAuthRepository>> localAuthRepositoryProvider(
    "localAuthRepositoryProvider",
    [](Ref& ref) {
        return std::make_shared<LocalAuthRepository>(
            *ref.read(localVerificationProvider), *ref.read(shell::secureStorageProvider),
            *ref.read(framework::localisationProvider), shell::DiagnosticLogger::printToStdout);
    },
    Lifetime::keepAlive);

// The controller gets only its log here; it reads its repositories through ref() when an operation
// needs them.
const AsyncNotifierProvider<AuthController>
    authControllerProvider("authControllerProvider", Lifetime::keepAlive,
                           [] { return std::make_shared<AuthController>(shell::logDiagnostic); });

const Provider<std::shared_ptr<AccountService>> accountServiceProvider(
    "accountServiceProvider",
    [](Ref& ref) {
        // Captured by value, because the lambda runs after this factory has returned. The token is
        // asked for at each call, not kept.
        framework::HostedAuth* hostedAuth = ref.read(framework::hostedAuthProvider);
        return std::make_shared<AccountService>(
            ref.read(shell::backendOriginProvider),
            [hostedAuth] { return framework::currentIdToken(*hostedAuth); },
            *ref.read(shell::backendAccessProvider), shell::DiagnosticLogger::printToStdout);
    },
    Lifetime::keepAlive);

} // namespace quorvantis::auth
