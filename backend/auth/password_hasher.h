#pragma once

#include <string>

namespace quorvantis::backend {

// Salted PBKDF2-HMAC-SHA256 for stored passwords: "pbkdf2-sha256$iterations$salt$hash" (hex).
class PasswordHasher {
public:
    static std::string hash(const std::string& password);
    static bool matches(const std::string& password, const std::string& stored);
    // Whether stored has the form hash() writes: the scheme, a positive count of iterations, a salt and
    // 32 bytes in hex.
    static bool isStoredForm(const std::string& stored);
};

} // namespace quorvantis::backend
