// The body of "POST /billing/checkout" as the local backend reads it: a pack it sells with an optional
// code, or nothing; never a failure.
#include "billing/checkout_request.h"
#include "fuzz_input.h"

#include <string>

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto request = backend::CheckoutRequest::parse(fuzz::textOf(data, size));
    if (!request) {
        return 0;
    }
    fuzz::require(request->pack != nullptr && backend::BillingPack::find(request->pack->id) == request->pack,
                  "a read request names a pack that is sold");
    fuzz::require(request->pack->amountCents(0) == request->pack->priceCents, "no code, no discount");
    return 0;
}
