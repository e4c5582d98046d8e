/*
 * Asks first who is signed in and requests a token only when there is a user, without forcing a
 * renewal.
 */
#include "current_id_token.h"

namespace quorvantis::auth {

QCoro::Task<std::optional<QString>> currentIdToken(framework::HostedAuth& hostedAuth) {
    const std::optional<framework::HostedUser> user = co_await hostedAuth.currentUser();
    if (!user) {
        co_return std::nullopt;
    }
    co_return co_await hostedAuth.idToken(false);
}

} // namespace quorvantis::auth
