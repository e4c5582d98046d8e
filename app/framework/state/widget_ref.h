#pragma once

#include "state/provider_container.h"
#include "state/provider_subscription.h"

#include <functional>
#include <utility>
#include <vector>

namespace quorvantis::framework::state {

// Lets a widget follow providers: a member of the widget, so every subscription ends with it.
class WidgetRef {
public:
    explicit WidgetRef(ProviderContainer& container)
        : m_container(container) {}

    // Calls update with the current value at once and again on every change.
    template <typename P>
    void watch(const P& provider, std::function<void(const typename P::Value&)> update) {
        m_subscriptions.push_back(m_container.listen(
            provider, [update = std::move(update)](const auto*, const auto& next) { update(next); }, true));
    }

    // Calls listener on changes only (for one-off reactions: a snack bar, a navigation).
    template <typename P> void listen(const P& provider, Listener<typename P::Value> listener) {
        m_subscriptions.push_back(m_container.listen(provider, std::move(listener)));
    }

    template <typename P> const typename P::Value& read(const P& provider) {
        return m_container.read(provider);
    }
    template <typename P> typename P::Controller& notifier(const P& provider) {
        return m_container.notifier(provider);
    }
    ProviderContainer& container() const { return m_container; }

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace quorvantis::framework::state
