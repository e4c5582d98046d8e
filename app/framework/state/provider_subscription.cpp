/*
 * Ties one listener's registration to the lifetime of a movable object. The element is reached
 * through a weak handle, so a subscription may outlive it, and id 0 marks a subscription that
 * holds nothing. Moving hands over the id and leaves 0 behind, so the source's destructor removes
 * nothing.
 */
#include "state/provider_subscription.h"

#include "state/element_base.h"

#include <utility>

namespace quorvantis::framework::state {

ProviderSubscription::ProviderSubscription(std::weak_ptr<ElementHandle> element, std::uint64_t id)
    : m_element(std::move(element))
    , m_id(id) {}

ProviderSubscription::ProviderSubscription(ProviderSubscription&& other) noexcept
    : m_element(std::move(other.m_element))
    , m_id(std::exchange(other.m_id, 0)) {}

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far goes first; once its id is overwritten, nothing here could
        // remove it.
        close();
        m_element = std::move(other.m_element);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ProviderSubscription::~ProviderSubscription() {
    close();
}

void ProviderSubscription::close() {
    if (m_id == 0) {
        return;
    }
    // Cleared before the call, so a close() reached again from within removeListener returns at
    // once.
    const std::uint64_t id = std::exchange(m_id, 0);
    if (auto handle = m_element.lock(); handle && handle->element != nullptr) {
        handle->element->removeListener(id);
    }
    m_element.reset();
}

bool ProviderSubscription::isActive() const {
    const auto handle = m_element.lock();
    return m_id != 0 && handle && handle->element != nullptr;
}

} // namespace quorvantis::framework::state
