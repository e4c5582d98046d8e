#pragma once

namespace quorvantis::dashboards {

// A kind of deposited proof: its label key and its share, already written.
struct AdminProofType {
    const char* labelKey;
    const char* share;
};

} // namespace quorvantis::dashboards
