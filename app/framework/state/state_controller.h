#pragma once

#include "state/element.h"

#include <functional>
#include <utility>

namespace quorvantis::framework::state {

// Changes the value of a state provider. Lives as long as the provider's element: fetch it again
// through the container instead of keeping it.
template <typename T> class StateController {
public:
    explicit StateController(Element<T>& element)
        : m_element(element) {}

    const T& state() const { return m_element.value(); }
    void setState(T value) { m_element.setValue(std::move(value)); }
    void update(const std::function<T(const T&)>& change) { setState(change(state())); }

private:
    Element<T>& m_element;
};

} // namespace quorvantis::framework::state
