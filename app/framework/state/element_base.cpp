/*
 * Keeps a graph of provider values up to date lazily: a change only marks dependents stale, and
 * ensureBuilt recomputes a value when it is needed. didChange spreads the staleness through
 * markDirty, which queues the listened elements, and then flushes the container. A rebuild first
 * tears down the previous build, so dependencies, disposers and subscriptions belong to one build
 * at a time. The shared handle is cleared on disposal, which tells its other holders that the
 * element is gone.
 */
#include "state/element_base.h"

#include "state/provider_container.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvantis::framework::state {

ElementBase::ElementBase(ProviderContainer& container, const ProviderBase& provider, Lifetime lifetime)
    : m_container(container)
    , m_provider(provider)
    , m_lifetime(lifetime)
    , m_handle(std::make_shared<ElementHandle>(ElementHandle{this})) {}

ElementBase::~ElementBase() {
    m_handle->element = nullptr;
}

void ElementBase::ensureBuilt() {
    if (m_built && !m_dirty) {
        return;
    }
    // Reached when a build, directly or through others, asks for its own value again.
    if (m_building) {
        throw std::logic_error(std::string("Dependency cycle through ") + m_provider.name());
    }
    tearDownBuild();
    m_building = true;
    m_dirty = false;
    // An asynchronous outcome started under generation 3 is dropped once this reaches 4.
    ++m_generation;
    // The destructor also runs when build throws, so a failed build counts as built and is not
    // retried until something marks it stale.
    struct BuildingFlag {
        ElementBase& element;
        ~BuildingFlag() {
            element.m_building = false;
            element.m_built = true;
        }
    } flag{*this};
    build();
}

void ElementBase::markDirty() {
    // An element that is already stale has told its dependents, so the walk stops here.
    if (!m_built || m_dirty) {
        return;
    }
    m_dirty = true;
    if (m_listenerCount > 0) {
        m_container.schedulePull(m_handle);
    }
    for (ElementBase* dependent : m_dependents) {
        dependent->markDirty();
    }
}

void ElementBase::addDependency(ElementBase& dependency) {
    if (std::find(m_dependencies.begin(), m_dependencies.end(), &dependency) != m_dependencies.end()) {
        return;
    }
    m_dependencies.push_back(&dependency);
    dependency.m_dependents.push_back(this);
}

bool ElementBase::isUnused() const {
    return m_lifetime == Lifetime::autoDispose && m_listenerCount == 0 && m_dependents.empty();
}

void ElementBase::addDisposer(std::function<void()> disposer) {
    m_disposers.push_back(std::move(disposer));
}

void ElementBase::adoptSubscription(ProviderSubscription subscription) {
    m_subscriptions.push_back(std::move(subscription));
}

void ElementBase::dispose() {
    tearDownBuild();
    m_handle->element = nullptr;
}

void ElementBase::didChange() {
    for (ElementBase* dependent : m_dependents) {
        dependent->markDirty();
    }
    m_container.flush();
}

void ElementBase::listenerRemoved() {
    --m_listenerCount;
    if (isUnused()) {
        m_container.scheduleDisposalCheck(m_handle);
    }
}

void ElementBase::tearDownBuild() {
    // Disposers of the previous build run before the next one, most recent first.
    auto disposers = std::exchange(m_disposers, {});
    // The list was moved out beforehand, so a disposer that registers another one does not disturb
    // this loop.
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
        (*it)();
    }
    auto subscriptions = std::exchange(m_subscriptions, {});
    subscriptions.clear();
    detachDependencies();
}

void ElementBase::detachDependencies() {
    auto dependencies = std::exchange(m_dependencies, {});
    for (ElementBase* dependency : dependencies) {
        dependency->removeDependent(*this);
    }
}

void ElementBase::removeDependent(ElementBase& dependent) {
    std::erase(m_dependents, &dependent);
    if (isUnused()) {
        m_container.scheduleDisposalCheck(m_handle);
    }
}

} // namespace quorvantis::framework::state
