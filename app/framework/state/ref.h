#pragma once

#include "state/element_base.h"
#include "state/element_handle.h"
#include "state/provider_container.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace quorvantis::framework::state {

// What a provider's build sees of its own element: watch other providers (and be rebuilt when they
// change), read them once, listen to them, and register clean-up for when the value is thrown away.
class Ref {
public:
    explicit Ref(ElementBase& element)
        : m_element(element.handle()) {}

    template <typename P> const typename P::Value& watch(const P& provider) {
        auto& self = element();
        auto& dependency = self.container().elementOf(provider);
        self.addDependency(dependency);
        return dependency.value();
    }

    template <typename P> const typename P::Value& read(const P& provider) {
        return element().container().read(provider);
    }

    template <typename P> typename P::Controller& notifier(const P& provider) {
        return element().container().notifier(provider);
    }

    // The subscription ends with the current build.
    template <typename P>
    void listen(const P& provider, Listener<typename P::Value> listener, bool fireImmediately = false) {
        auto& self = element();
        self.adoptSubscription(self.container().listen(provider, std::move(listener), fireImmediately));
    }

    void invalidate(const ProviderBase& provider) { element().container().invalidate(provider); }
    void invalidateSelf() {
        auto& self = element();
        self.container().invalidate(self.provider());
    }
    void onDispose(std::function<void()> disposer) { element().addDisposer(std::move(disposer)); }
    void keepAlive() { element().keepAlive(); }

    // The container the provider lives in, which outlasts the provider's own element.
    ProviderContainer& container() const { return element().container(); }

    // False once the element was disposed; asynchronous work checks it before it touches state.
    bool mounted() const { return m_element->element != nullptr; }

private:
    ElementBase& element() const {
        if (m_element->element == nullptr) {
            throw std::logic_error("A provider's ref was used after the provider was disposed");
        }
        return *m_element->element;
    }

    std::shared_ptr<ElementHandle> m_element;
};

} // namespace quorvantis::framework::state
