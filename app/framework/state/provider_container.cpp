/*
 * Maps provider addresses to elements, which are created on first use and taken out again once
 * unused. Rebuilds and disposals are both deferred: schedulePull fills a queue that flush works
 * through, while disposal checks go through the event loop. Setting m_destroying turns both paths
 * off during teardown.
 */
#include "state/provider_container.h"

#include "tree/tree_attachment.h"

#include <QMetaObject>
#include <utility>

namespace quorvantis::framework::state {

namespace {
constexpr TreeAttachment<ProviderContainer> kAttachment("_qv_provider_container");
} // namespace

ProviderContainer::ProviderContainer(std::vector<ProviderOverride> overrides) {
    for (auto& override : overrides) {
        const ProviderBase* provider = override.provider;
        // With two overrides for the same provider, the later one in the list wins.
        m_overrides.insert_or_assign(provider, std::move(override));
    }
}

ProviderContainer::~ProviderContainer() {
    // Set first, so a disposer that invalidates a provider or drops a listener starts no rebuild
    // and queues no check.
    m_destroying = true;
    // Every element still exists while the disposers run, so none reaches a destroyed neighbour.
    for (auto& [provider, element] : m_elements) {
        element->dispose();
    }
    m_elements.clear();
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
    const auto found = m_elements.find(&provider);
    if (found == m_elements.end()) {
        return;
    }
    found->second->markDirty();
    flush();
}

void ProviderContainer::attachTo(QObject& root) {
    kAttachment.attach(root, this);
}

ProviderContainer* ProviderContainer::of(const QObject* object) {
    return kAttachment.find(object);
}

bool ProviderContainer::exists(const ProviderBase& provider) const {
    return m_elements.contains(&provider);
}

ElementBase& ProviderContainer::elementFor(const ProviderBase& provider) {
    if (const auto found = m_elements.find(&provider); found != m_elements.end()) {
        return *found->second;
    }
    const auto override = m_overrides.find(&provider);
    std::unique_ptr<ElementBase> created =
        override != m_overrides.end() ? override->second.createElement(*this) : provider.createElement(*this);
    ElementBase& element = *created;
    // Stored before anything builds it, so a lookup of the same provider during its build finds
    // this element and does not create a second one.
    m_elements.emplace(&provider, std::move(created));
    // Without this check, an element that is read once and never listened to might never be
    // considered for disposal.
    if (element.isUnused()) {
        scheduleDisposalCheck(element.handle());
    }
    return element;
}

void ProviderContainer::schedulePull(const std::shared_ptr<ElementHandle>& element) {
    m_pendingPulls.push_back(element);
}

void ProviderContainer::flush() {
    // A flush requested during a rebuild returns here; the outer loop picks up whatever that
    // rebuild queued.
    if (m_flushing || m_destroying) {
        return;
    }
    m_flushing = true;
    // Clears the flag even when a rebuild throws; otherwise every later flush would return at
    // once.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_flushing};
    while (!m_pendingPulls.empty()) {
        const auto handle = std::move(m_pendingPulls.front());
        m_pendingPulls.pop_front();
        // The element may have been disposed or have lost its listeners since it was queued;
        // without listeners, the rebuild is left to the next read.
        if (handle->element != nullptr && handle->element->hasListeners()) {
            handle->element->ensureBuilt();
        }
    }
}

// The queued call has m_scheduler as its context, so Qt drops it if the container is destroyed
// first, and the captured pointer is not used afterwards. The weak handle keeps a pending check
// from prolonging the handle's life.
void ProviderContainer::scheduleDisposalCheck(const std::shared_ptr<ElementHandle>& element) {
    if (m_destroying) {
        return;
    }
    // Deferred to the event loop, so a value read and then listened to in one step is kept.
    QMetaObject::invokeMethod(
        &m_scheduler, [this, weak = std::weak_ptr<ElementHandle>(element)] { disposeIfUnused(weak); },
        Qt::QueuedConnection);
}

void ProviderContainer::disposeIfUnused(const std::weak_ptr<ElementHandle>& element) {
    const auto handle = element.lock();
    if (!handle || handle->element == nullptr || !handle->element->isUnused()) {
        return;
    }
    const auto found = m_elements.find(&handle->element->provider());
    if (found == m_elements.end()) {
        return;
    }
    // Taken out of the map before its disposers run: for them exists() is already false, and a
    // read of this provider creates a fresh element.
    std::unique_ptr<ElementBase> disposed = std::move(found->second);
    m_elements.erase(found);
    disposed->dispose();
}

} // namespace quorvantis::framework::state
