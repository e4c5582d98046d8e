#pragma once

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::dashboards {

// The proof list read again, then the billing information refreshed without awaiting it.
void refreshHomeData(framework::state::ProviderContainer& container);

} // namespace quorvantis::dashboards
