/*
 * Has no value of its own: the root scope must override it with a Localisation pointer before it
 * is read.
 */
#include "localisation/localisation_provider.h"

namespace quorvantis::framework {

const state::Provider<const Localisation*> localisationProvider =
    state::Provider<const Localisation*>::requiringOverride(
        "localisationProvider", "localisationProvider must be overridden by the root scope");

} // namespace quorvantis::framework
