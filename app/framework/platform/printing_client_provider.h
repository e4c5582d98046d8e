#pragma once

#include "platform/printing_client.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one client of the printing plugin, made at start and given by the root scope.
extern const state::Provider<PrintingClient*> printingClientProvider;

} // namespace quorvantis::framework
