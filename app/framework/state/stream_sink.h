/*
 * Delivers a source's events into an element that may be rebuilt or disposed while the source
 * still runs. Both kinds of event first go through active(), which yields the element only if it
 * still exists and is at the generation the sink was made for. Copies of a sink are cheap and
 * equivalent, as they hold just a weak handle and a number.
 */
#pragma once

#include "state/async_value.h"
#include "state/element.h"
#include "state/element_handle.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace quorvantis::framework::state {

// Where a stream provider's source delivers its events. Events of an earlier build, or after the
// provider was disposed, are dropped.
template <typename T> class StreamSink {
public:
    StreamSink(std::weak_ptr<ElementHandle> element, std::uint64_t generation)
        : m_element(std::move(element))
        , m_generation(generation) {}

    void add(T value) const {
        if (auto* target = active()) {
            target->setValue(AsyncValue<T>::data(std::move(value)));
        }
    }
    void addError(std::exception_ptr error) const {
        if (auto* target = active()) {
            const AsyncValue<T>* current = target->valueIfBuilt();
            auto next = AsyncValue<T>::error(std::move(error));
            // Before any value is stored there is nothing to carry over, so the error stands
            // alone.
            target->setValue(current != nullptr ? next.withPrevious(*current) : next);
        }
    }
    bool isActive() const { return active() != nullptr; }

private:
    Element<AsyncValue<T>>* active() const {
        const auto handle = m_element.lock();
        // A sink made at generation 4 gets null here once the element has reached 5, so a late
        // event cannot overwrite the newer build's state.
        if (!handle || handle->element == nullptr || handle->element->generation() != m_generation) {
            return nullptr;
        }
        return static_cast<Element<AsyncValue<T>>*>(handle->element);
    }

    std::weak_ptr<ElementHandle> m_element;
    std::uint64_t m_generation;
};

} // namespace quorvantis::framework::state
