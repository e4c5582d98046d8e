#pragma once

#include "hosted/hosted_user.h"
#include "state/async_value.h"

#include <QString>
#include <optional>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::dashboards {

// The signed-in user's e-mail in a value of authStateProvider; "" while it loads, on an error, when
// nobody is signed in or when the user has none.
QString signedInEmail(const framework::state::AsyncValue<std::optional<framework::HostedUser>>& user);
// The same for the current value of container's authStateProvider.
QString signedInEmail(framework::state::ProviderContainer& container);

} // namespace quorvantis::dashboards
