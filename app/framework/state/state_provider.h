/*
 * Holds a value that is built once from a function and then changed from outside through a
 * controller. The controller sits inside the element, so both share one lifetime, and its writes
 * go to the same stored value that reads return. Container code builds the element before handing
 * the controller out, so a later first build does not overwrite what was set.
 */
#pragma once

#include "state/element.h"
#include "state/provider_base.h"
#include "state/provider_build.h"
#include "state/ref.h"
#include "state/state_controller.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace quorvantis::framework::state {

// A simple value that screens set directly (a selected tab, a filter).
template <typename T> class StateProvider : public ProviderBase {
public:
    using Value = T;
    using Controller = StateController<T>;
    using Build = std::function<T(Ref&)>;

    StateProvider(const char* name, Build initial, Lifetime lifetime = Lifetime::autoDispose)
        : ProviderBase(name, lifetime)
        , m_initial(std::move(initial)) {}

    std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const override {
        return std::make_unique<StateElement>(container, *this, lifetime(), m_initial);
    }

    // The cast is unchecked: element must have come from createElement of a StateProvider with the
    // same T.
    Controller& controllerOf(ElementBase& element) const {
        return static_cast<StateElement&>(element).m_controller;
    }

private:
    class StateElement : public Element<T> {
    public:
        StateElement(ProviderContainer& container, const ProviderBase& provider, Lifetime lifetime,
                     Build initial)
            : Element<T>(container, provider, lifetime)
            , m_initial(std::move(initial))
            , m_controller(*this) {}

        Build m_initial;
        // Keeps a reference to the enclosing element, so it must not be used after that element is
        // gone.
        Controller m_controller;

    private:
        void build() override {
            Ref ref(*this);
            // Runs on every build, so invalidating the provider replaces a value set through the
            // controller with the initial one.
            buildValue(*this, [&] { return m_initial(ref); });
        }
    };

    Build m_initial;
};

} // namespace quorvantis::framework::state
