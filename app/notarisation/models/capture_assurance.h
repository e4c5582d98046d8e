#pragma once

#include "notarisation/models/assurance_level.h"
#include "notarisation/models/notarisation_record.h"
#include "notarisation/models/security_level.h"

#include <QString>
#include <optional>

namespace quorvantis::notarisation {

// What a proof shows of how its content was captured; computed from the record when needed, never stored.
struct CaptureAssurance {
    // Nothing while the proof is a draft.
    std::optional<AssuranceLevel> level;
    SecurityLevel securityLevel = SecurityLevel::none;
    std::optional<QString> platform;
    std::optional<QString> envelopeSha256;
    // One of the known reasons, "unknown" for any other; only for an n1 proof with a seal.
    std::optional<QString> degradedReason;

    bool operator==(const CaptureAssurance&) const = default;
};

// The summary of a record: its granted level once anchored, and what its public seal says. A seal that
// does not decode, or whose "envelopeSha256" is not a text, counts as none.
CaptureAssurance captureAssuranceFromRecord(const NotarisationRecord& record);

} // namespace quorvantis::notarisation
