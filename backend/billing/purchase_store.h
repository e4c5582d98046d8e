#pragma once

#include "core/database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvantis::backend {

// The credits each user bought: one row per paid checkout and per renewed subscription period.
class PurchaseStore {
public:
    struct Purchase {
        std::string id;
        std::string packId;
        // "paid" for a checkout, "renewal" for a subscription's next period.
        std::string status;
        std::int64_t creditsAdded = 0;
        std::int64_t amountCents = 0;
        // Milliseconds since the Unix epoch, by the stand-in's clock.
        std::int64_t timestampMs = 0;
    };

    explicit PurchaseStore(Database& db);

    // Gives the purchase its id ("pur_" and random hex) and returns it.
    Purchase add(const std::string& uid, Purchase purchase);
    // Newest first.
    std::vector<Purchase> purchases(const std::string& uid);

private:
    Database& m_db;
};

} // namespace quorvantis::backend
