#pragma once

#include "core/backend_clock.h"
#include "core/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// Each user's credit balance and what anchoring consumed from it. A user starts with the configured
// balance the first time it is read.
class CreditBalances {
public:
    struct Consumption {
        std::string fingerprint;
        std::int64_t credits = 0;
        // Seconds of the stand-in's clock.
        std::int64_t consumedAt = 0;
        // The proof's title at its anchoring; none when it had none.
        std::optional<std::string> title;
    };

    CreditBalances(Database& db, const BackendClock& clock, std::int64_t initialCredits);

    std::int64_t balance(const std::string& uid);
    void setBalance(const std::string& uid, std::int64_t credits);
    // What a payment credits; runs inside the caller's transaction when it has one.
    void add(const std::string& uid, std::int64_t credits);
    // Takes the credits and records the consumption; false, changing nothing, when the balance is short.
    bool consume(const std::string& uid, const std::string& fingerprint, std::int64_t credits,
                 const std::string& title);
    // Newest first.
    std::vector<Consumption> consumptions(const std::string& uid);
    // The balance and the consumptions, so the uid would start again with the configured balance.
    void removeUser(const std::string& uid);

    // One credit per started 30 MiB of what is charged, at least one.
    static std::int64_t anchoringCost(std::size_t chargedBytes);

private:
    Database& m_db;
    const BackendClock& m_clock;
    std::int64_t m_initialCredits;
};

} // namespace quorvantis::backend
