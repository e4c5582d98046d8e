/*
 * Turns a request body into a referral code ready for lookup. The body is parsed as bounded JSON,
 * its "code" member is checked and normalised, and only then is a code that is left empty refused,
 * so a text of nothing but white space fails like a missing one.
 */
#include "billing/referral_apply_request.h"

#include "core/bounded_json.h"

#include <algorithm>

namespace quorvantis::backend {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// ASCII only: every referral code and every affiliate code this stand-in issues is ASCII.
std::string trimmedCapitals(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    // base() turns the reverse position into the end of the kept text. For all white space first
    // is the end and last the beginning, so the check below gives an empty code.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    std::string code = first < last ? std::string(first, last) : std::string();
    // Only a to z change, so " ab2c " ends as "AB2C" and other bytes pass through as they are.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return code;
}

} // namespace

std::optional<ReferralApplyRequest> ReferralApplyRequest::parse(std::string_view body) {
    const auto json = parseBoundedJson(body);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    const auto code = json->find("code");
    if (code == json->end() || !code->is_string()) {
        return std::nullopt;
    }
    ReferralApplyRequest request{trimmedCapitals(code->get<std::string>())};
    if (request.code.empty()) {
        return std::nullopt;
    }
    return request;
}

} // namespace quorvantis::backend
