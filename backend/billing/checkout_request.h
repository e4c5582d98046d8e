#pragma once

#include "billing/billing_pack.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvantis::backend {

// The body of "POST /billing/checkout": {"packId": a pack sold here, "promoCode": a text, optional}.
struct CheckoutRequest {
    const BillingPack* pack = nullptr;
    // Empty when the body names none (absent, null or "").
    std::string promoCode;

    // Nothing for a body that is not such an object: the caller answers "checkout_failed".
    static std::optional<CheckoutRequest> parse(std::string_view body);
};

} // namespace quorvantis::backend
