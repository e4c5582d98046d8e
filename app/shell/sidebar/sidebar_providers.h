#pragma once

#include "shell/sidebar/destination_pages.h"
#include "state/provider.h"

namespace quorvantis::shell {

// The pages of the sidebar's destinations; the root scope gives the module's (ModuleApplication), and
// a read without that override fails.
extern const framework::state::Provider<DestinationPages> destinationPagesProvider;

} // namespace quorvantis::shell
