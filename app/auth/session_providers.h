#pragma once

#include "hosted/hosted_user.h"
#include "pending_mfa_phone_notifier.h"
#include "state/future_provider.h"
#include "state/notifier_provider.h"
#include "state/state_provider.h"
#include "state/stream_provider.h"

#include <optional>

namespace quorvantis::auth {

// The hosted authentication's signed-in user: the current one first, then one event per sign-in and
// sign-out. Also keeps the ID-token cache of the local box in step with it.
extern const framework::state::StreamProvider<std::optional<framework::HostedUser>> authStateProvider;
// Whether the session was unlocked in this run; false at start.
extern const framework::state::StateProvider<bool> sessionUnlockedProvider;
// Whether the signed-in user has at least one enrolled second factor; loading while the signed-in user
// is, recomputed at every sign-in and sign-out, and invalidated after an enrolment.
extern const framework::state::FutureProvider<bool> mfaEnrolledProvider;
// The phone number given at sign-up that waits for the second-factor enrolment.
extern const framework::state::NotifierProvider<PendingMfaPhoneNotifier> pendingMfaPhoneProvider;

} // namespace quorvantis::auth
