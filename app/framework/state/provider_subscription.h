#pragma once

#include "state/element_handle.h"

#include <cstdint>
#include <memory>

namespace quorvantis::framework::state {

// Keeps one listener on a provider; closing it (or destroying it) removes the listener, after which
// the provider may be disposed.
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    ProviderSubscription(std::weak_ptr<ElementHandle> element, std::uint64_t id);
    ProviderSubscription(ProviderSubscription&& other) noexcept;
    ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
    ProviderSubscription(const ProviderSubscription&) = delete;
    ProviderSubscription& operator=(const ProviderSubscription&) = delete;
    ~ProviderSubscription();

    void close();
    bool isActive() const;

private:
    std::weak_ptr<ElementHandle> m_element;
    std::uint64_t m_id = 0;
};

} // namespace quorvantis::framework::state
