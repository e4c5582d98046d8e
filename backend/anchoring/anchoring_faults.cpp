/*
 * Keeps the faults to inject as settings and countdowns behind one mutex, so they can be changed
 * while requests are being served. Setting a fault replaces its earlier values and counts instead
 * of adding to them, and the take methods use up one count per call.
 */
#include "anchoring/anchoring_faults.h"

namespace quorvantis::backend {

void AnchoringFaults::setAuthority(Authority authority) {
    std::lock_guard lock(m_mutex);
    m_authority = authority;
}

AnchoringFaults::Authority AnchoringFaults::authority() const {
    std::lock_guard lock(m_mutex);
    return m_authority;
}

void AnchoringFaults::setAnchoring(Anchoring anchoring) {
    std::lock_guard lock(m_mutex);
    m_anchoring = anchoring;
}

int AnchoringFaults::anchoringDelayMs() const {
    std::lock_guard lock(m_mutex);
    return m_anchoring.delayMs;
}

// Test and decrement share one lock, so simultaneous requests cannot take the same count. With
// failures at 2, two calls return the status and the third returns nothing.
std::optional<int> AnchoringFaults::takeAnchoringFailure() {
    std::lock_guard lock(m_mutex);
    if (m_anchoring.failures <= 0) {
        return std::nullopt;
    }
    --m_anchoring.failures;
    return m_anchoring.status;
}

bool AnchoringFaults::takeDropAfterAnchoring() {
    std::lock_guard lock(m_mutex);
    if (m_anchoring.dropsAfterAnchoring <= 0) {
        return false;
    }
    --m_anchoring.dropsAfterAnchoring;
    return true;
}

// An unset value adds no member, which differs from one set to JSON null.
void AnchoringFaults::addAssuranceValues(nlohmann::ordered_json& reply) const {
    std::lock_guard lock(m_mutex);
    if (m_anchoring.assuranceLevel) {
        reply["assuranceLevel"] = *m_anchoring.assuranceLevel;
    }
    if (m_anchoring.hardwareSecurityLevel) {
        reply["hardwareSecurityLevel"] = *m_anchoring.hardwareSecurityLevel;
    }
}

void AnchoringFaults::corruptVaultDownloads(int count) {
    std::lock_guard lock(m_mutex);
    m_vaultCorruptions = count;
}

bool AnchoringFaults::takeVaultCorruption() {
    std::lock_guard lock(m_mutex);
    if (m_vaultCorruptions <= 0) {
        return false;
    }
    --m_vaultCorruptions;
    return true;
}

} // namespace quorvantis::backend
