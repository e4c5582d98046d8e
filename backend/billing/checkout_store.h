#pragma once

#include "billing/billing_pack.h"
#include "core/backend_clock.h"
#include "core/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// The checkouts the service prepared, each under a random 128-bit id that its payment page is named after,
// open until paid.
class CheckoutStore {
public:
    struct Checkout {
        std::string id;
        std::string uid;
        const BillingPack* pack = nullptr;
        // Empty without a code.
        std::string promoCode;
        std::int64_t amountCents = 0;
        // Seconds of the stand-in's clock.
        std::int64_t createdAt = 0;
        bool paid = false;
    };

    CheckoutStore(Database& db, const BackendClock& clock);

    Checkout open(const std::string& uid, const BillingPack& pack, const std::string& promoCode,
                  std::int64_t amountCents);
    std::optional<Checkout> find(const std::string& id);
    // Oldest first.
    std::vector<Checkout> openCheckouts();
    void markPaid(const std::string& id);

    // 32 lower-case hex digits, as open() makes them.
    static bool isId(const std::string& text);

private:
    static Checkout fromRow(const Database::Row& row);

    Database& m_db;
    const BackendClock& m_clock;
};

} // namespace quorvantis::backend
