#pragma once

#include "state/async_settle.h"
#include "state/async_value.h"
#include "state/element.h"
#include "state/element_base.h"
#include "state/provider_override.h"
#include "tasks/start_detached.h"

#include <exception>
#include <memory>
#include <utility>

namespace quorvantis::framework::state {

// One build of a synchronous value: the result, or the failure that every read rethrows.
template <typename T, typename Make> void buildValue(Element<T>& element, Make&& make) {
    try {
        element.setValue(make());
    } catch (...) {
        // Kept as the provider's state; every read rethrows it.
        element.setError(std::current_exception());
    }
}

// One build of an asynchronous value: loading (keeping the previous value) until the task settles.
template <typename T, typename Make> void buildAsyncValue(Element<AsyncValue<T>>& element, Make&& make) {
    element.setValue(loadingAfter(element));
    try {
        startDetached(settleWhenDone<T>(element.handle(), element.generation(), make()));
    } catch (...) {
        // A build that fails before its first suspension is an error state as well.
        element.setValue(
            AsyncValue<T>::error(std::current_exception()).withPrevious(*element.valueIfBuilt()));
    }
}

// An override whose element is built from the same arguments as the provider's own, and stays.
template <typename ElementType, typename Argument>
ProviderOverride overrideWithElement(const ProviderBase& provider, Argument argument) {
    return {&provider, [&provider, argument = std::move(argument)](ProviderContainer& container) {
                return std::unique_ptr<ElementBase>(
                    std::make_unique<ElementType>(container, provider, Lifetime::keepAlive, argument));
            }};
}

} // namespace quorvantis::framework::state
