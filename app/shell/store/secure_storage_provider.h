#pragma once

#include "platform/secure_storage.h"
#include "state/provider.h"

namespace quorvantis::shell {

// The platform's credential store, given by the root scope; holds only the box key, the onboarding
// entries and the quick-login credentials.
extern const framework::state::Provider<framework::SecureStorage*> secureStorageProvider;

} // namespace quorvantis::shell
