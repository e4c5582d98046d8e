#pragma once

#include "account_service.h"
#include "auth_controller.h"
#include "auth_repository.h"
#include "local_auth_repository.h"
#include "platform/local_verification.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::auth {

// The one sign-in repository of the process.
extern const framework::state::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
// The platform's local user verification, given by the root scope.
extern const framework::state::Provider<framework::LocalVerification*> localVerificationProvider;
extern const framework::state::Provider<std::shared_ptr<LocalAuthRepository>> localAuthRepositoryProvider;
// Made at its first read and kept for the process.
extern const framework::state::AsyncNotifierProvider<AuthController> authControllerProvider;
extern const framework::state::Provider<std::shared_ptr<AccountService>> accountServiceProvider;

} // namespace quorvantis::auth
