#pragma once

#include "state/async_value.h"
#include "state/provider_container.h"
#include "state/provider_subscription.h"

#include <QCoroTask>
#include <coroutine>
#include <exception>
#include <optional>

namespace quorvantis::framework::state {

// Waits until an asynchronous provider (future, stream, async notifier) is no longer loading and
// gives its value, or throws its error. The wait keeps the provider alive.
template <typename P>
auto settledValue(ProviderContainer& container, const P& provider)
    -> QCoro::Task<std::remove_cvref_t<decltype(*container.read(provider).valueOrNull())>> {
    using Value = typename P::Value;
    struct Settled {
        ProviderContainer& container;
        const P& provider;
        ProviderSubscription subscription;

        bool await_ready() { return !container.read(provider).isLoading(); }
        void await_suspend(std::coroutine_handle<> waiting) {
            subscription = container.listen(provider, [waiting](const Value*, const Value& next) {
                if (!next.isLoading()) {
                    waiting.resume();
                }
            });
        }
        void await_resume() { subscription.close(); }
    };
    co_await Settled{container, provider, {}};
    const Value& settled = container.read(provider);
    if (settled.hasError()) {
        std::rethrow_exception(settled.error());
    }
    co_return settled.requireValue();
}

} // namespace quorvantis::framework::state
