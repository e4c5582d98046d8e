#pragma once

#include "anchoring/anchoring_faults.h"
#include "anchoring/stamped_proof.h"
#include "core/backend_clock.h"
#include "timestamp_authority.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvantis::backend {

// Asks the timestamp authority for a token over a proof, unless the control interface keeps it slow
// or failing; what comes back is in the form the service API replies with.
class TimestampDesk {
public:
    struct Issued {
        std::string tsSignatureB64; // the DER TimeStampResp
        std::string timestampedAt;
        std::string tsCertificatePdfB64;
    };
    struct Outcome {
        std::string status; // "ok", "pending" (the authority is slow) or "failed"
        std::optional<Issued> issued;
    };

    TimestampDesk(const TimestampAuthority& authority, const AnchoringFaults& faults,
                  const BackendClock& clock, std::string provider);

    // When a token asked for now may be had: later than now while the authority is slow.
    std::int64_t dueAt() const;
    // proof.fileHash: 64 lower-case hex characters; dueAt: what dueAt() said when the token was first
    // asked for.
    Outcome request(const StampedProof& proof, std::int64_t dueAt) const;
    const std::string& provider() const { return m_provider; }

private:
    Issued issue(const StampedProof& proof) const;

    const TimestampAuthority& m_authority;
    const AnchoringFaults& m_faults;
    const BackendClock& m_clock;
    std::string m_provider;
};

} // namespace quorvantis::backend
