/*
 * Checks a checkout body member by member and gives up at the first one that does not fit, so a
 * returned request has a non-null pack.
 */
#include "billing/checkout_request.h"

#include "core/bounded_json.h"

namespace quorvantis::backend {

std::optional<CheckoutRequest> CheckoutRequest::parse(std::string_view body) {
    const auto json = parseBoundedJson(body);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    const auto packId = json->find("packId");
    if (packId == json->end() || !packId->is_string()) {
        return std::nullopt;
    }
    CheckoutRequest request;
    request.pack = BillingPack::find(packId->get<std::string>());
    if (request.pack == nullptr) {
        return std::nullopt;
    }
    // An absent or null code leaves promoCode empty; a number or an object rejects the whole body.
    if (const auto code = json->find("promoCode"); code != json->end() && !code->is_null()) {
        if (!code->is_string()) {
            return std::nullopt;
        }
        request.promoCode = code->get<std::string>();
    }
    return request;
}

} // namespace quorvantis::backend
