#pragma once

#include "platform/geolocator.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one client of the geolocator plugin, made at start and given by the root scope.
extern const state::Provider<Geolocator*> geolocatorProvider;

} // namespace quorvantis::framework
