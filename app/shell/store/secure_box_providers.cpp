/*
 * Defines the provider of the opened box, which has no value until the root scope overrides it,
 * and the kept-alive string store built over the box it gives.
 */
#include "shell/store/secure_box_providers.h"

namespace quorvantis::shell {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<KeyValueBox*> secureBoxProvider = Provider<KeyValueBox*>::requiringOverride(
    "secureBoxProvider", "[SECURITY] secureBoxProvider must be overridden in main()");

const Provider<std::shared_ptr<SecureBoxStore>> secureBoxStoreProvider(
    "secureBoxStoreProvider",
    [](Ref& ref) { return std::make_shared<SecureBoxStore>(*ref.watch(secureBoxProvider)); },
    Lifetime::keepAlive);

} // namespace quorvantis::shell
