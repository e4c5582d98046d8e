/*
 * Asks for the user first, so idToken is called only when somebody is signed in; false requests no
 * forced refresh.
 */
#include "hosted/current_id_token.h"

namespace quorvantis::framework {

QCoro::Task<std::optional<QString>> currentIdToken(HostedAuth& hostedAuth) {
    const std::optional<HostedUser> user = co_await hostedAuth.currentUser();
    if (!user) {
        co_return std::nullopt;
    }
    co_return co_await hostedAuth.idToken(false);
}

} // namespace quorvantis::framework
