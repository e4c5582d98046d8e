#pragma once

#include <cstdint>
#include <string>

namespace quorvantis::backend {

struct UserRecord {
    std::string uid;
    std::string email; // empty for an account made by a custom-token sign-in
    bool emailVerified = false;
    std::int64_t createdAt = 0;
    // ID and refresh tokens issued before this second no longer count (password change).
    std::int64_t validSince = 0;
    std::string displayName;
    // Refused at every sign-in, token refresh and call made with one of its ID tokens.
    bool disabled = false;
};

} // namespace quorvantis::backend
