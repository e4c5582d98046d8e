#pragma once

#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvantis::backend {

struct SecondFactor {
    std::string enrollmentId;
    std::string phoneNumber;
    std::string displayName;
    std::int64_t enrolledAt = 0; // seconds since the epoch

    // The phone with every digit but the last four hidden, as sign-in replies show it.
    std::string maskedPhone() const {
        std::string masked = phoneNumber;
        for (std::size_t i = 1; i + 4 < masked.size(); ++i) {
            masked[i] = '*';
        }
        return masked;
    }
    // The hosted interface's "mfaInfo" entry: the account's own lookup shows the whole number, a reply to a
    // first-factor sign-in only its masked form.
    nlohmann::json toMfaInfo(bool masked) const {
        return {{"mfaEnrollmentId", enrollmentId},
                {"displayName", displayName},
                {"phoneInfo", masked ? maskedPhone() : phoneNumber},
                {"enrolledAt", rfc3339(enrolledAt)}};
    }

    // "2026-12-16T03:56:13Z": UTC, whole seconds.
    static std::string rfc3339(std::int64_t seconds) {
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm parts{};
        gmtime_r(&time, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
        return text;
    }
};

} // namespace quorvantis::backend
