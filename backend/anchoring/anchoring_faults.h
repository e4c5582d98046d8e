#pragma once

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::backend {

// What the control interface makes go wrong around anchoring: a slow or failing timestamp authority, a
// ledger that refuses or delays transactions, replies lost after the anchoring was made, the assurance
// values a reply carries, and vault downloads that arrive damaged.
class AnchoringFaults {
public:
    enum class AuthorityMode { normal, delayed, failing };
    struct Authority {
        AuthorityMode mode = AuthorityMode::normal;
        // A delayed authority answers this many seconds of backend time after it was asked.
        std::int64_t delaySeconds = 0;
    };
    struct Anchoring {
        int failures = 0; // the next anchorings that the ledger refuses
        int status = 503;
        int delayMs = 0; // every anchoring waits this long before it is answered
        // The next anchorings that are made and then lose their reply: the connection closes mid-reply.
        int dropsAfterAnchoring = 0;
        // Put as they are into every anchoring reply, of any JSON kind, so clients can be shown wrong ones.
        std::optional<nlohmann::json> assuranceLevel;
        std::optional<nlohmann::json> hardwareSecurityLevel;
    };

    void setAuthority(Authority authority);
    Authority authority() const;

    void setAnchoring(Anchoring anchoring);
    int anchoringDelayMs() const;
    // The status of an injected refusal, counted down; nothing when the anchoring goes through.
    std::optional<int> takeAnchoringFailure();
    // True when the reply of the anchoring just made must be lost, counted down.
    bool takeDropAfterAnchoring();
    // The assurance values of the settings, added to an anchoring reply.
    void addAssuranceValues(nlohmann::ordered_json& reply) const;

    void corruptVaultDownloads(int count);
    bool takeVaultCorruption();

private:
    mutable std::mutex m_mutex;
    Authority m_authority;
    Anchoring m_anchoring;
    int m_vaultCorruptions = 0;
};

} // namespace quorvantis::backend
