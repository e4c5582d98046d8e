/*
 * Defines the provider the header declares, with a keepAlive lifetime for its notifier's state.
 */
#include "verification/verification_providers.h"

namespace quorvantis::verification {

const framework::state::NotifierProvider<HashVerifierNotifier>
    hashVerifierProvider("hashVerifierProvider", framework::state::Lifetime::keepAlive);

} // namespace quorvantis::verification
