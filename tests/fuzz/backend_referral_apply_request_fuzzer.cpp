// The body of "POST /referral/apply" as the local backend reads it: a code without white space around it
// and without lower-case ASCII letters, or nothing; never a failure.
#include "billing/referral_apply_request.h"
#include "fuzz_input.h"

#include <algorithm>

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto request = backend::ReferralApplyRequest::parse(fuzz::textOf(data, size));
    if (!request) {
        return 0;
    }
    const std::string& code = request->code;
    fuzz::require(!code.empty(), "a read code is not empty");
    fuzz::require(std::none_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
                  "a read code is in capitals");
    fuzz::require(code.front() != ' ' && code.back() != ' ', "a read code is trimmed");
    return 0;
}
