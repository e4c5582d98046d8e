#pragma once

#include "auth/second_factor.h"
#include "auth/user_record.h"
#include "core/backend_clock.h"
#include "core/database.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// Accounts and their enrolled phone factors.
class UserStore {
public:
    enum class PasswordCheck { ok, unknownEmail, wrongPassword };

    UserStore(Database& db, const BackendClock& clock);

    // Nothing when the e-mail is taken.
    std::optional<UserRecord> create(const std::string& email, const std::string& password);
    // An account without e-mail or password under a uid a custom token names; nothing when it exists.
    std::optional<UserRecord> createWithUid(const std::string& uid);
    std::optional<UserRecord> byUid(const std::string& uid) const;
    std::optional<UserRecord> byEmail(const std::string& email) const;
    PasswordCheck checkPassword(const std::string& email, const std::string& password) const;

    void setPassword(const std::string& uid, const std::string& password);
    void setEmailVerified(const std::string& uid, bool verified);
    void setDisplayName(const std::string& uid, const std::string& displayName);
    void setDisabled(const std::string& uid, bool disabled);
    // False when another account has the e-mail.
    bool setEmail(const std::string& uid, const std::string& email);
    void remove(const std::string& uid);

    std::vector<SecondFactor> factors(const std::string& uid) const;
    SecondFactor addFactor(const std::string& uid, const std::string& phoneNumber,
                           const std::string& displayName);

private:
    void upgradeUsersTable();
    std::optional<UserRecord> one(const std::string& where, const std::string& value) const;

    Database& m_db;
    const BackendClock& m_clock;
};

} // namespace quorvantis::backend
