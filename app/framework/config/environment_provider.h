#pragma once

#include "config/environment.h"
#include "state/provider.h"

#include <optional>

namespace quorvantis::framework {

// The environment file loaded at start (an empty one when the file was missing); none when nothing was
// loaded, so every key counts as absent.
extern const state::Provider<std::optional<Environment>> environmentProvider;

} // namespace quorvantis::framework
