#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvantis::backend {

struct SecondFactor {
    std::string enrollmentId;
    std::string phoneNumber;
    std::string displayName;
    std::int64_t enrolledAt = 0;

    // The phone with every digit but the last four hidden, as sign-in replies show it.
    std::string maskedPhone() const {
        std::string masked = phoneNumber;
        for (std::size_t i = 1; i + 4 < masked.size(); ++i) {
            masked[i] = '*';
        }
        return masked;
    }
    // The hosted interface's "mfaInfo" entry.
    nlohmann::json toMfaInfo() const {
        return {{"mfaEnrollmentId", enrollmentId},
                {"displayName", displayName},
                {"phoneInfo", maskedPhone()},
                {"enrolledAt", std::to_string(enrolledAt)}};
    }
};

} // namespace quorvantis::backend
