#pragma once

#include "state/async_value.h"
#include "state/element.h"
#include "state/element_handle.h"

#include <QCoroTask>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace quorvantis::framework::state {

// Puts the outcome of one build's task into its element, unless the element was rebuilt or disposed
// meanwhile (then the outcome belongs to nobody and is dropped).
template <typename T>
QCoro::Task<> settleWhenDone(std::weak_ptr<ElementHandle> element, std::uint64_t generation,
                             QCoro::Task<T> task) {
    AsyncValue<T> outcome;
    try {
        outcome = AsyncValue<T>::data(co_await std::move(task));
    } catch (...) {
        // The failure becomes the provider's error state.
        outcome = AsyncValue<T>::error(std::current_exception());
    }
    const auto handle = element.lock();
    if (!handle || handle->element == nullptr || handle->element->generation() != generation) {
        co_return;
    }
    auto& target = static_cast<Element<AsyncValue<T>>&>(*handle->element);
    const AsyncValue<T>* current = target.valueIfBuilt();
    target.setValue(current != nullptr ? outcome.withPrevious(*current) : std::move(outcome));
}

// The first state of a (re)build: loading, with the value of the previous build kept.
template <typename T> AsyncValue<T> loadingAfter(const Element<AsyncValue<T>>& element) {
    const AsyncValue<T>* current = element.valueIfBuilt();
    return current != nullptr ? AsyncValue<T>::loading().withPrevious(*current) : AsyncValue<T>::loading();
}

} // namespace quorvantis::framework::state
