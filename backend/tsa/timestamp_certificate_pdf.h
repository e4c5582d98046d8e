#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvantis::backend {

// A PDF that states a timestamp: who issued it, when, its serial, the digest the token stamps and the
// fingerprint of the archive that digest covers; one page in each Latin-script certificate language.
class TimestampCertificatePdf {
public:
    struct Facts {
        std::string provider;
        std::string timestampedAt;
        std::string fingerprint;
        // The token's message imprint: SHA-256 of the proof's compact JSON, not the fingerprint.
        std::array<std::uint8_t, 32> stampedDigest;
        std::string serialHex;
    };

    static std::vector<std::uint8_t> build(const Facts& facts);
};

} // namespace quorvantis::backend
