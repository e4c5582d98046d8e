/*
 * Gives the signed-in user's email, or an empty string both when the value is absent and when it
 * holds no user. The container overload reads the current state once.
 */
#include "dashboards/signed_in_email.h"

#include "session_providers.h"
#include "state/provider_container.h"

namespace quorvantis::dashboards {

QString signedInEmail(const framework::state::AsyncValue<std::optional<framework::HostedUser>>& user) {
    const std::optional<framework::HostedUser>* current = user.valueOrNull();
    return current != nullptr && current->has_value() ? (*current)->email : QString();
}

QString signedInEmail(framework::state::ProviderContainer& container) {
    return signedInEmail(container.read(auth::authStateProvider));
}

} // namespace quorvantis::dashboards
