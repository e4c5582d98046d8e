#pragma once

#include "core/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// What the referral programme keeps: each account's own code and settings, the codes accounts applied,
// the tries to apply one, and the phones of the accounts that activated.
class ReferralStore {
public:
    struct Account {
        std::string uid;
        std::string code;
        // Milliseconds since the Unix epoch; none once the control interface cleared it.
        std::optional<std::int64_t> canApplyUntilMs;
        // Whether the control interface set the eligibility; it is worked out otherwise.
        bool eligibilitySet = false;
        std::optional<bool> eligible;
        std::optional<std::string> ineligibleReason;
        bool shareUrl = true;
        bool activated = false;
    };
    struct Application {
        std::string refereeUid;
        std::string referrerUid;
        std::string code;
        // "pending" until the referral grants its credits, then "granted".
        std::string status;
    };
    struct Counts {
        std::int64_t rewarded = 0;
        std::int64_t pending = 0;
    };

    explicit ReferralStore(Database& db);

    // The account's row, made with a code no other account has on first use.
    Account account(const std::string& uid, std::int64_t canApplyUntilMs);
    void put(const Account& account);
    // The account whose own code this is.
    std::optional<std::string> ownerOfCode(const std::string& code);
    std::optional<Application> applicationOf(const std::string& refereeUid);
    void addApplication(const Application& application, std::int64_t appliedAt);
    void grant(const std::string& refereeUid);
    // Rewarded: referees whose referral granted its credits; pending: referees that have not activated.
    Counts counts(const std::string& referrerUid);

    // Tries to apply a code since that second.
    std::int64_t triesSince(const std::string& uid, std::int64_t since);
    void recordTry(const std::string& uid, std::int64_t at);

    // Whether one of the phones belongs to an account other than uid that activated.
    bool activatedElsewhere(const std::vector<std::string>& phones, const std::string& uid);
    void recordActivatedPhones(const std::vector<std::string>& phones, const std::string& uid);

    // 8 symbols, capitals and digits without the look-alikes 0, 1, I and O.
    static std::string newCode();

private:
    std::optional<Account> find(const std::string& uid);

    Database& m_db;
};

} // namespace quorvantis::backend
