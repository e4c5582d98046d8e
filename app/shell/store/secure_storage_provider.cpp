/*
 * Defines the provider of the credential store, which gives no store until the root scope
 * overrides it.
 */
#include "shell/store/secure_storage_provider.h"

namespace quorvantis::shell {

const framework::state::Provider<framework::SecureStorage*> secureStorageProvider =
    framework::state::Provider<framework::SecureStorage*>::requiringOverride(
        "secureStorageProvider", "secureStorageProvider must be overridden by the root scope");

} // namespace quorvantis::shell
