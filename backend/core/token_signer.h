#pragma once

#include "core/backend_clock.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::backend {

// Signs and checks the stand-in's JWTs (HMAC-SHA256). The key is made at first start and kept in the data
// folder, or lives only in memory when the stand-in has no data folder.
class TokenSigner {
public:
    TokenSigner(const std::filesystem::path& dataDir, const BackendClock& clock);

    // Adds "iat" and "exp" (now + lifetime) to the claims.
    std::string sign(nlohmann::json claims, std::int64_t lifetimeSeconds) const;
    // The claims when the signature is right, "aud" equals the audience and the token has not expired.
    std::optional<nlohmann::json> verify(const std::string& token, const std::string& audience) const;

    static std::string base64Url(const std::string& bytes);
    static std::optional<std::string> fromBase64Url(const std::string& text);
    // Hex of cryptographically random bytes, for opaque ids and secrets.
    static std::string randomHex(std::size_t bytes);

private:
    std::string mac(const std::string& data) const;

    std::string m_key;
    const BackendClock& m_clock;
};

} // namespace quorvantis::backend
