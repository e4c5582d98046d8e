#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace quorvantis::backend {

// What the control interface makes go wrong around anchoring: a slow or failing timestamp authority, a
// ledger that refuses or delays transactions, and vault downloads that arrive damaged.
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
    };

    void setAuthority(Authority authority);
    Authority authority() const;

    void setAnchoring(Anchoring anchoring);
    int anchoringDelayMs() const;
    // The status of an injected refusal, counted down; nothing when the anchoring goes through.
    std::optional<int> takeAnchoringFailure();

    void corruptVaultDownloads(int count);
    bool takeVaultCorruption();

private:
    mutable std::mutex m_mutex;
    Authority m_authority;
    Anchoring m_anchoring;
    int m_vaultCorruptions = 0;
};

} // namespace quorvantis::backend
