#include "hosted/documents/snapshot_subscription.h"

namespace quorvantis::framework::documents {

SnapshotSubscription& SnapshotSubscription::operator=(SnapshotSubscription&& other) noexcept {
    if (this != &other) {
        // End the stream held so far before its state is replaced; other holders of that state
        // then see it as cancelled.
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void SnapshotSubscription::cancel() {
    if (!m_state || m_state->cancelled) {
        return;
    }
    // The flag makes a second cancel return early, as when the destructor follows an explicit one.
    m_state->cancelled = true;
    m_state->events.cancel();
}

} // namespace quorvantis::framework::documents
