/*
 * Defines the provider of the geolocator client without a default; the root scope must override
 * it.
 */
#include "platform/geolocator_provider.h"

namespace quorvantis::framework {

const state::Provider<Geolocator*> geolocatorProvider = state::Provider<Geolocator*>::requiringOverride(
    "geolocatorProvider", "geolocatorProvider must be overridden by the root scope");

} // namespace quorvantis::framework
