#pragma once

#include "core/backend_clock.h"
#include "core/database.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::backend {

// Short-lived, single-use secrets of the sign-in flows: second-factor pending credentials, SMS
// verifications and out-of-band codes. Each has a kind, so one kind's id never passes for another's.
class ChallengeStore {
public:
    struct Challenge {
        std::string id;
        std::string uid;
        nlohmann::json data;
    };

    ChallengeStore(Database& db, const BackendClock& clock);

    std::string create(const std::string& kind, const std::string& uid, const nlohmann::json& data,
                       std::int64_t lifetimeSeconds);
    // Nothing when unknown, of another kind, used up or expired.
    std::optional<Challenge> find(const std::string& kind, const std::string& id) const;
    // True when the challenge exists but has expired, to tell the peer which error it is.
    bool expired(const std::string& kind, const std::string& id) const;
    void update(const std::string& id, const nlohmann::json& data);
    // True for the one caller that used the challenge up; a concurrent second use gets false.
    bool consume(const std::string& id);
    // Every open challenge of the user, so none of them can sign the uid in again.
    void removeUser(const std::string& uid);

    // Six decimal digits from the secure random generator.
    static std::string smsCode();

private:
    Database& m_db;
    const BackendClock& m_clock;
};

} // namespace quorvantis::backend
