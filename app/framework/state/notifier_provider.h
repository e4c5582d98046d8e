/*
 * Keeps one notifier object across rebuilds while its state is computed anew. The first build
 * creates the notifier and attaches it to the element; each build then runs the notifier's own
 * build, whose result feeds the element's value. Between builds the notifier's setState writes to
 * that same element, and controllerOf hands out the notifier so that callers can run its
 * operations.
 */
#pragma once

#include "state/async_notifier.h"
#include "state/async_value.h"
#include "state/element.h"
#include "state/notifier.h"
#include "state/provider_base.h"
#include "state/provider_build.h"
#include "state/provider_override.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quorvantis::framework::state {

// Provides a Notifier or AsyncNotifier subclass N: reads give its state (an AsyncValue for an
// asynchronous one), notifier() gives N. The same instance lives until the provider is disposed.
template <typename N> class NotifierProvider : public ProviderBase {
    using State = typename N::State;
    // Chosen at compile time: an N derived from AsyncNotifier<int> has Value AsyncValue<int>, one
    // derived from Notifier<int> has plain int.
    static constexpr bool isAsync = std::is_base_of_v<AsyncNotifier<State>, N>;
    using Base = std::conditional_t<isAsync, AsyncNotifier<State>, Notifier<State>>;

public:
    using Value = std::conditional_t<isAsync, AsyncValue<State>, State>;
    using Controller = N;
    using Create = std::function<std::shared_ptr<N>()>;

    explicit NotifierProvider(
        const char* name, Lifetime lifetime = Lifetime::autoDispose,
        Create create = [] { return std::make_shared<N>(); })
        : ProviderBase(name, lifetime)
        , m_create(std::move(create)) {}

    ProviderOverride overrideWith(Create create) const {
        return overrideWithElement<NotifierElement>(*this, std::move(create));
    }
    std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const override {
        return std::make_unique<NotifierElement>(container, *this, lifetime(), m_create);
    }
    // The cast is unchecked, so the element must be a NotifierElement of this N, and it must have
    // been built, since m_notifier is null before the first build.
    Controller& controllerOf(ElementBase& element) const {
        return *static_cast<NotifierElement&>(element).m_notifier;
    }

private:
    class NotifierElement : public Element<Value> {
    public:
        NotifierElement(ProviderContainer& container, const ProviderBase& provider, Lifetime lifetime,
                        Create create)
            : Element<Value>(container, provider, lifetime)
            , m_create(std::move(create)) {}

        Create m_create;
        std::shared_ptr<N> m_notifier;

    private:
        void build() override {
            // A rebuild finds the notifier already set, so the fields it keeps outside its state
            // survive.
            if (!m_notifier) {
                m_notifier = m_create();
                // Attaching has to come before the notifier's build, which may call ref(); until
                // then the optional behind it is empty.
                static_cast<Base&>(*m_notifier).attach(*this);
            }
            // Going through Base gives access to the protected build, because Base names
            // NotifierProvider a friend and N need not.
            Base& notifier = *m_notifier;
            if constexpr (isAsync) {
                buildAsyncValue<State>(*this, [&] { return notifier.build(); });
            } else {
                buildValue(*this, [&] { return notifier.build(); });
            }
        }
    };

    Create m_create;
};

// The same provider for an AsyncNotifier subclass, named as callers think of it.
template <typename N> using AsyncNotifierProvider = NotifierProvider<N>;

} // namespace quorvantis::framework::state
