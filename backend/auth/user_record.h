#pragma once

#include <cstdint>
#include <string>

namespace quorvantis::backend {

struct UserRecord {
    std::string uid;
    std::string email;
    bool emailVerified = false;
    std::int64_t createdAt = 0;
    // ID and refresh tokens issued before this second no longer count (password change).
    std::int64_t validSince = 0;
};

} // namespace quorvantis::backend
