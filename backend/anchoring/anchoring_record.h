#pragma once

#include <cstdint>
#include <string>

namespace quorvantis::backend {

// One anchored proof of one user, with its timestamp as far as it has been obtained.
struct AnchoringRecord {
    std::string uid;
    std::string fingerprint;
    std::string txid;
    bool fullArchive = false;
    std::string timestampStatus; // "ok", "pending" or "failed"
    std::string tsSignatureB64;
    std::string tsCertificatePdfB64;
    std::string timestampedAt;
    std::string tsaProvider;
    // The ledger transaction that carries a timestamp obtained after the anchoring.
    std::string timestampAddendumTxid;
    std::int64_t timestampDueAt = 0;
};

} // namespace quorvantis::backend
