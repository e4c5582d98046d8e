/*
 * Supplies the explorer's clock as a function, so each call reads the system time afresh instead
 * of repeating the moment the provider was built.
 */
#include "notarisation/hub/hub_providers.h"

#include <chrono>

namespace quorvantis::notarisation {

const framework::state::Provider<ExplorerClock> explorerClockProvider(
    "explorerClockProvider",
    [](framework::state::Ref&) -> ExplorerClock {
        return [] {
            return qint64(std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
        };
    },
    framework::state::Lifetime::keepAlive);

} // namespace quorvantis::notarisation
