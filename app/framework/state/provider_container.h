#pragma once

#include "state/element.h"
#include "state/provider_override.h"
#include "state/provider_subscription.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quorvantis::framework::state {

// The root scope: holds the value of every provider in use, the overrides given at start, and the
// dependency graph between them. Lives on the interface thread.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<ProviderOverride> overrides = {});
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;
    ~ProviderContainer();

    template <typename P> const typename P::Value& read(const P& provider) {
        return elementOf(provider).value();
    }

    // Calls listener on every change; with fireImmediately also at once with the current value.
    template <typename P>
    ProviderSubscription listen(const P& provider, Listener<typename P::Value> listener,
                                bool fireImmediately = false) {
        auto& element = elementOf(provider);
        element.ensureBuilt();
        auto callback = listener;
        const std::uint64_t id = element.addListener(std::move(listener));
        ProviderSubscription subscription(element.handle(), id);
        if (fireImmediately) {
            if (const auto* current = element.valueIfBuilt()) {
                callback(nullptr, *current);
            }
        }
        return subscription;
    }

    // The object that changes a state, notifier or asynchronous notifier provider.
    template <typename P> typename P::Controller& notifier(const P& provider) {
        auto& element = elementOf(provider);
        element.ensureBuilt();
        return provider.controllerOf(element);
    }

    // Throws the value away: rebuilt at once when listened, else at the next read.
    void invalidate(const ProviderBase& provider);
    bool exists(const ProviderBase& provider) const;

    template <typename P> Element<typename P::Value>& elementOf(const P& provider) {
        return static_cast<Element<typename P::Value>&>(elementFor(provider));
    }
    ElementBase& elementFor(const ProviderBase& provider);

    // Makes this the root scope of root and every widget under it.
    void attachTo(QObject& root);
    // The root scope attached to object or its nearest ancestor, or null.
    static ProviderContainer* of(const QObject* object);

    // Used by elements: queue a rebuild of a listened element, rebuild the queue, queue a disposal.
    void schedulePull(const std::shared_ptr<ElementHandle>& element);
    void flush();
    void scheduleDisposalCheck(const std::shared_ptr<ElementHandle>& element);

private:
    void disposeIfUnused(const std::weak_ptr<ElementHandle>& element);

    std::unordered_map<const ProviderBase*, ProviderOverride> m_overrides;
    std::unordered_map<const ProviderBase*, std::unique_ptr<ElementBase>> m_elements;
    std::deque<std::shared_ptr<ElementHandle>> m_pendingPulls;
    QObject m_scheduler;
    bool m_flushing = false;
    bool m_destroying = false;
};

} // namespace quorvantis::framework::state
