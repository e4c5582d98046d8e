#pragma once

#include "shell/support/support_service.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::shell {

// Made at its first read and kept for the process, so a report still on its way when its form closes
// completes.
extern const framework::state::Provider<std::shared_ptr<SupportService>> supportServiceProvider;

} // namespace quorvantis::shell
