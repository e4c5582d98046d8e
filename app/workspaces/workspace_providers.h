#pragma once

#include "state/provider.h"
#include "workspaces/workspace_cipher.h"

#include <memory>

namespace quorvantis::workspaces {

// The one workspace cipher; the identity binding takes it as its key unwrapper.
extern const framework::state::Provider<std::shared_ptr<WorkspaceCipher>> workspaceCipherProvider;

} // namespace quorvantis::workspaces
