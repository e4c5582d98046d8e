#include "session_providers.h"

#include "hosted/hosted_auth_provider.h"
#include "hosted/hosted_service_error.h"
#include "id_token_cache.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"
#include "state/pending_until_rebuilt.h"
#include "tasks/start_detached.h"

#include <memory>

namespace quorvantis::auth {

namespace {

using framework::HostedAuth;
using framework::HostedServiceError;
using framework::HostedUser;
using framework::state::FutureProvider;
using framework::state::Lifetime;
using framework::state::NotifierProvider;
using framework::state::Ref;
using framework::state::StateProvider;
using framework::state::StreamProvider;
using framework::state::StreamSink;
using SignedInUser = std::optional<HostedUser>;

// The plugin delivers the stream's first event once it has restored the earlier session; a failure to
// restore it is the stream's error.
QCoro::Task<> restoreSession(HostedAuth& hostedAuth, StreamSink<SignedInUser> sink) {
    try {
        co_await hostedAuth.initialize();
    } catch (const std::exception&) {
        sink.addError(std::current_exception());
    }
}

void followSignedInUser(Ref& ref, StreamSink<SignedInUser> sink) {
    HostedAuth& hostedAuth = *ref.read(framework::hostedAuthProvider);
    auto cache = std::make_shared<IdTokenCache>(hostedAuth, ref.read(shell::secureBoxStoreProvider),
                                                shell::DiagnosticLogger::printToStdout);
    auto subscription = std::make_shared<channels::EventChannel::Subscription>(hostedAuth.userChanges(
        [sink, cache](const SignedInUser& user) {
            cache->onUserChanged(user);
            sink.add(user);
        },
        [sink](const QString& code, const QString& message) {
            sink.addError(std::make_exception_ptr(HostedServiceError(code, message)));
        }));
    ref.onDispose([subscription] { subscription->cancel(); });
    framework::startDetached(restoreSession(hostedAuth, sink));
}

QCoro::Task<bool> hasEnrolledFactor(Ref& ref) {
    const auto& state = ref.watch(authStateProvider);
    HostedAuth& hostedAuth = *ref.watch(framework::hostedAuthProvider);
    if (state.isLoading()) {
        // Until the stream says who is signed in, "no second factor" would send a user who has one to
        // the enrolment for a moment: the stream's next value rebuilds this one instead.
        co_await framework::state::PendingUntilRebuilt(ref);
        co_return false; // the outcome of a replaced build, dropped
    }
    const SignedInUser* user = state.valueOrNull();
    if (user == nullptr || !user->has_value()) {
        co_return false;
    }
    // Factors enrolled on another device are seen only after a reload.
    co_await hostedAuth.reload();
    const auto factors = co_await hostedAuth.enrolledFactors();
    co_return !factors.isEmpty();
}

} // namespace

const StreamProvider<SignedInUser> authStateProvider("authStateProvider", followSignedInUser,
                                                     Lifetime::keepAlive);

const StateProvider<bool> sessionUnlockedProvider(
    "sessionUnlockedProvider", [](Ref&) { return false; }, Lifetime::keepAlive);

const FutureProvider<bool> mfaEnrolledProvider("mfaEnrolledProvider", hasEnrolledFactor, Lifetime::keepAlive);

const NotifierProvider<PendingMfaPhoneNotifier> pendingMfaPhoneProvider("pendingMfaPhoneProvider",
                                                                        Lifetime::keepAlive);

} // namespace quorvantis::auth
