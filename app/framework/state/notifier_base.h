#pragma once

#include "state/element.h"
#include "state/element_handle.h"
#include "state/ref.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace quorvantis::framework::state {

template <typename N> class NotifierProvider;

// What a synchronous and an asynchronous notifier share: the state it publishes, its ref, and the
// knowledge whether its provider still exists.
template <typename StateValue>
class NotifierBase : public std::enable_shared_from_this<NotifierBase<StateValue>> {
public:
    virtual ~NotifierBase() = default;

    const StateValue& state() const { return element().value(); }
    bool mounted() const { return m_ref && m_ref->mounted(); }

protected:
    // Ignored once the provider was disposed, so late asynchronous work changes nothing.
    void setState(StateValue value) {
        if (mounted()) {
            element().setValue(std::move(value));
        }
    }
    Ref& ref() { return *m_ref; }
    // Keeps this notifier alive across an await in one of its asynchronous operations.
    std::shared_ptr<NotifierBase> retain() { return this->shared_from_this(); }

private:
    template <typename N> friend class NotifierProvider;

    void attach(ElementBase& element) {
        m_handle = element.handle();
        m_ref.emplace(element);
    }

    Element<StateValue>& element() const {
        if (!m_handle || m_handle->element == nullptr) {
            throw std::logic_error("The notifier's provider was disposed");
        }
        return static_cast<Element<StateValue>&>(*m_handle->element);
    }

    std::optional<Ref> m_ref;
    std::shared_ptr<ElementHandle> m_handle;
};

} // namespace quorvantis::framework::state
