/*
 * Builds overrides that put the session's providers into a chosen state without any backend. A
 * test picks a Scripted value, passes the resulting override to its scope and may hand in a shared
 * counter to see how often the provider was built. Streams deliver their state on subscription,
 * while futures settle, throw or stay suspended. The signed-in user is the stream case with a
 * fixed user for yes and nobody for no.
 */
#pragma once

#include "errors/app_exception.h"
#include "hosted/hosted_user.h"
#include "session_providers.h"
#include "state/future_provider.h"
#include "state/pending_until_rebuilt.h"
#include "state/provider_override.h"
#include "state/stream_provider.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace quorvantis::testing {

// What a scripted provider holds: still loading, failed, or a value (for the signed-in user: nobody or
// the scripted user).
enum class Scripted { loading, error, no, yes };

inline const char* nameOf(Scripted value) {
    switch (value) {
    case Scripted::loading:
        return "loading";
    case Scripted::error:
        return "error";
    case Scripted::no:
        return "no";
    case Scripted::yes:
        return "yes";
    }
    // Reached by a value outside the enum; the switch has no default, so compilers can warn when a
    // new state is left out.
    return "";
}

inline const framework::HostedUser kScriptedUser{QStringLiteral("uid-gate-7"),
                                                 QStringLiteral("gate@quorvantis.test"), true};

// A stream that delivers the scripted state at once; builds counts its subscriptions.
template <typename T>
framework::state::ProviderOverride scriptedStream(const framework::state::StreamProvider<T>& provider,
                                                  Scripted state, T yes, T no,
                                                  std::shared_ptr<int> builds = std::make_shared<int>()) {
    // The lambda copies its captures because it outlives this call; builds is a shared pointer, so
    // the caller still sees the count rise.
    return provider.overrideWith([=](framework::state::Ref&, framework::state::StreamSink<T> sink) {
        ++*builds;
        switch (state) {
        // Nothing is added to the sink, and a stream without a first event stays loading.
        case Scripted::loading:
            break;
        case Scripted::error:
            sink.addError(std::make_exception_ptr(framework::AppException(QStringLiteral("flux coupé"))));
            break;
        case Scripted::no:
            sink.add(no);
            break;
        case Scripted::yes:
            sink.add(yes);
            break;
        }
    });
}

// A future that settles on the scripted state, or stays loading; builds counts its builds.
inline framework::state::ProviderOverride
scriptedFuture(const framework::state::FutureProvider<bool>& provider, Scripted state,
               std::shared_ptr<int> builds = std::make_shared<int>()) {
    return provider.overrideWith([=](framework::state::Ref& ref) -> QCoro::Task<bool> {
        ++*builds;
        if (state == Scripted::loading) {
            // Being suspended here is what keeps the future loading; the co_return below it gives
            // the coroutine a bool to end on.
            co_await framework::state::PendingUntilRebuilt(ref);
            co_return false;
        }
        if (state == Scripted::error) {
            throw framework::AppException(QStringLiteral("requête refusée"));
        }
        // Just yes and no get this far, giving true and false.
        co_return state == Scripted::yes;
    });
}

inline framework::state::ProviderOverride
scriptedSignedInUser(Scripted state, std::shared_ptr<int> builds = std::make_shared<int>()) {
    // T is spelled out because a HostedUser and std::nullopt would not deduce to one type.
    return scriptedStream<std::optional<framework::HostedUser>>(auth::authStateProvider, state, kScriptedUser,
                                                                std::nullopt, std::move(builds));
}

} // namespace quorvantis::testing
