#pragma once

#include "state/provider.h"

#include <functional>

namespace quorvantis::notarisation {

// Microseconds since the Unix epoch: folder ids, creation times and the drafts' countdowns.
using ExplorerClock = std::function<qint64()>;

extern const framework::state::Provider<ExplorerClock> explorerClockProvider;

} // namespace quorvantis::notarisation
