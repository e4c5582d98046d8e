#pragma once

#include "platform/share_client.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one client of the share plugin, made at start and given by the root scope.
extern const state::Provider<ShareClient*> shareClientProvider;

} // namespace quorvantis::framework
