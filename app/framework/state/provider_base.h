#pragma once

#include <memory>

namespace quorvantis::framework::state {

class ElementBase;
class ProviderContainer;

// Whether a provider's value stays when nothing listens to it or watches it any more.
enum class Lifetime { autoDispose, keepAlive };

// A global provider declaration: immutable, compared by address, holding only how to build its value.
class ProviderBase {
public:
    ProviderBase(const char* name, Lifetime lifetime)
        : m_name(name)
        , m_lifetime(lifetime) {}
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;
    virtual ~ProviderBase() = default;

    const char* name() const { return m_name; }
    Lifetime lifetime() const { return m_lifetime; }

    // The element that holds this provider's value inside one container.
    virtual std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const = 0;

private:
    const char* m_name;
    Lifetime m_lifetime;
};

} // namespace quorvantis::framework::state
