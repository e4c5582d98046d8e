#pragma once

#include "state/element_handle.h"
#include "state/provider_base.h"
#include "state/provider_subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quorvantis::framework::state {

class ProviderContainer;

// The node of the dependency graph that holds one provider's value in one container: what it watches,
// who watches it, its listeners' count and what to run when its value is thrown away.
class ElementBase {
public:
    ElementBase(ProviderContainer& container, const ProviderBase& provider, Lifetime lifetime);
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;
    virtual ~ElementBase();

    const ProviderBase& provider() const { return m_provider; }
    ProviderContainer& container() const { return m_container; }
    const std::shared_ptr<ElementHandle>& handle() const { return m_handle; }

    // Builds the value when it was never built or has gone stale.
    void ensureBuilt();
    // Marks the value stale; listened elements rebuild when the container flushes.
    void markDirty();
    bool isDirty() const { return !m_built || m_dirty; }
    bool isBuilding() const { return m_building; }
    // Counts builds, so late completions of an earlier build can be recognised and dropped.
    std::uint64_t generation() const { return m_generation; }

    void addDependency(ElementBase& dependency);
    bool hasListeners() const { return m_listenerCount > 0; }
    bool isUnused() const;
    void keepAlive() { m_lifetime = Lifetime::keepAlive; }

    void addDisposer(std::function<void()> disposer);
    void adoptSubscription(ProviderSubscription subscription);
    virtual void removeListener(std::uint64_t id) = 0;

    // Runs the disposers and leaves the graph; the container destroys the element afterwards.
    void dispose();

protected:
    virtual void build() = 0;
    // Called by subclasses when the value changed outside a build.
    void didChange();
    void listenerAdded() { ++m_listenerCount; }
    void listenerRemoved();

private:
    void tearDownBuild();
    void detachDependencies();
    void removeDependent(ElementBase& dependent);

    ProviderContainer& m_container;
    const ProviderBase& m_provider;
    Lifetime m_lifetime;
    std::shared_ptr<ElementHandle> m_handle;
    std::vector<ElementBase*> m_dependencies;
    std::vector<ElementBase*> m_dependents;
    std::vector<std::function<void()>> m_disposers;
    std::vector<ProviderSubscription> m_subscriptions;
    std::uint64_t m_generation = 0;
    int m_listenerCount = 0;
    bool m_built = false;
    bool m_dirty = false;
    bool m_building = false;
};

} // namespace quorvantis::framework::state
