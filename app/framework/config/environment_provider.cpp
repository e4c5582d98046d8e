/*
 * Defines the provider with an empty optional as its built-in value, kept alive by its lifetime.
 */
#include "config/environment_provider.h"

namespace quorvantis::framework {

const state::Provider<std::optional<Environment>> environmentProvider(
    "environmentProvider", [](state::Ref&) { return std::optional<Environment>(); },
    state::Lifetime::keepAlive);

} // namespace quorvantis::framework
