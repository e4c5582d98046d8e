#pragma once

#include "state/notifier_provider.h"
#include "verification/services/hash_verifier_notifier.h"

namespace quorvantis::verification {

// The hash verifier's state, kept for the run: reopening the screen shows the last file and results.
extern const framework::state::NotifierProvider<HashVerifierNotifier> hashVerifierProvider;

} // namespace quorvantis::verification
