/*
 * Runs an asynchronous function for each build and publishes its progress as an AsyncValue. A
 * container gets its own FutureElement from createElement, and overrideWith puts a different
 * function behind the same kind of element. When a watched value changes, the element builds
 * again, and whatever the earlier run still returns is dropped.
 */
#pragma once

#include "state/async_settle.h"
#include "state/async_value.h"
#include "state/element.h"
#include "state/provider_base.h"
#include "state/provider_build.h"
#include "state/provider_override.h"
#include "state/ref.h"

#include <QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace quorvantis::framework::state {

// A value produced by one asynchronous operation, seen as loading, data or error.
template <typename T> class FutureProvider : public ProviderBase {
public:
    using Value = AsyncValue<T>;
    using Build = std::function<QCoro::Task<T>(Ref&)>;

    // With the default lifetime an element counts as unused once it has neither listeners nor
    // dependents.
    FutureProvider(const char* name, Build build, Lifetime lifetime = Lifetime::autoDispose)
        : ProviderBase(name, lifetime)
        , m_build(std::move(build)) {}

    ProviderOverride overrideWith(Build build) const {
        return overrideWithElement<FutureElement>(*this, std::move(build));
    }

    std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const override {
        // The function is copied, not moved, because the provider must be able to create further
        // elements.
        return std::make_unique<FutureElement>(container, *this, lifetime(), m_build);
    }

private:
    class FutureElement : public Element<Value> {
    public:
        FutureElement(ProviderContainer& container, const ProviderBase& provider, Lifetime lifetime,
                      Build build)
            : Element<Value>(container, provider, lifetime)
            , m_build(std::move(build)) {}

    private:
        void build() override {
            Ref ref(*this);
            buildAsyncValue<T>(*this, [&] { return m_build(ref); });
        }

        Build m_build;
    };

    Build m_build;
};

} // namespace quorvantis::framework::state
