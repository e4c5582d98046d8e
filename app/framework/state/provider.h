/*
 * Computes a value by calling a stored function with a Ref. The declaration holds no value: each
 * container gets its own BuildElement from createElement, and that element runs the function
 * through buildValue, which stores either the result or the exception. Overrides supply the same
 * element type with another function and a keepAlive lifetime.
 */
#pragma once

#include "state/element.h"
#include "state/provider_base.h"
#include "state/provider_build.h"
#include "state/provider_override.h"
#include "state/ref.h"

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace quorvantis::framework::state {

// A value computed from other providers (services, repositories, derived values).
template <typename T> class Provider : public ProviderBase {
public:
    using Value = T;
    using Build = std::function<T(Ref&)>;

    Provider(const char* name, Build build, Lifetime lifetime = Lifetime::autoDispose)
        : ProviderBase(name, lifetime)
        , m_build(std::move(build)) {}

    // A provider that only the root scope's override gives a value; without it a read fails with
    // the given message.
    static Provider requiringOverride(const char* name, const char* message) {
        // The throw happens inside the build, so declaring the provider and creating its element
        // both succeed; buildValue stores the exception for reads to rethrow.
        return Provider(
            name, [message](Ref&) -> T { throw std::logic_error(message); }, Lifetime::keepAlive);
    }

    ProviderOverride overrideWithValue(T value) const {
        // Copied out on each build, not moved, so a rebuild after an invalidation yields the value
        // again.
        return overrideWith([value = std::move(value)](Ref&) { return value; });
    }
    ProviderOverride overrideWith(Build build) const {
        return overrideWithElement<BuildElement>(*this, std::move(build));
    }

    std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const override {
        return std::make_unique<BuildElement>(container, *this, lifetime(), m_build);
    }

private:
    class BuildElement : public Element<T> {
    public:
        BuildElement(ProviderContainer& container, const ProviderBase& provider, Lifetime lifetime,
                     Build build)
            : Element<T>(container, provider, lifetime)
            , m_build(std::move(build)) {}

    private:
        void build() override {
            // Lives only for this call: a callback that outlasts the build must capture a copy,
            // not the reference.
            Ref ref(*this);
            buildValue(*this, [&] { return m_build(ref); });
        }

        Build m_build;
    };

    Build m_build;
};

} // namespace quorvantis::framework::state
