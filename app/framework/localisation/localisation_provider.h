#pragma once

#include "localisation/localisation.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's interface texts, for services whose results carry translated messages; the root scope
// gives the localisation made at start.
extern const state::Provider<const Localisation*> localisationProvider;

} // namespace quorvantis::framework
