/*
 * Looks packs up in a fixed table, so the pointers it hands out stay valid for the whole run.
 */
#include "billing/billing_pack.h"

#include <array>

namespace quorvantis::backend {

namespace {

constexpr std::array<BillingPack, 2> kPacks{{
    {"tarsil", "Tarsil", 990, 1, nullptr},
    {"velmora", "Velmora", 1990, 3, "velmora"},
}};

} // namespace

const BillingPack* BillingPack::find(const std::string& id) {
    for (const BillingPack& pack : kPacks) {
        if (id == pack.id) {
            return &pack;
        }
    }
    return nullptr;
}

std::int64_t BillingPack::amountCents(std::int64_t percentOff) const {
    // For 990 at 15 off: 84150 + 50 over 100 gives 842.
    return (priceCents * (100 - percentOff) + 50) / 100;
}

} // namespace quorvantis::backend
