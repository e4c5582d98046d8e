#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvantis::backend {

// The body of "POST /referral/apply": {"code": a text}. Codes are compared without the white space around
// them and without regard to case, so the code is kept trimmed and in capitals.
struct ReferralApplyRequest {
    std::string code;

    // Nothing for a body that is not such an object or whose code is empty once trimmed: the caller
    // answers "invalid_code".
    static std::optional<ReferralApplyRequest> parse(std::string_view body);
};

} // namespace quorvantis::backend
