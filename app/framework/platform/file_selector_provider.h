#pragma once

#include "platform/file_selector.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one client of the file-selector plugin, made at start and given by the root scope.
extern const state::Provider<FileSelector*> fileSelectorProvider;

} // namespace quorvantis::framework
