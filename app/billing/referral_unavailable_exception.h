#pragma once

#include <exception>

namespace quorvantis::billing {

// The referral programme cannot be reached for this user now: nobody is signed in, or the backend
// answered 503.
class ReferralUnavailableException : public std::exception {
public:
    const char* what() const noexcept override { return "ReferralUnavailableException"; }
};

} // namespace quorvantis::billing
