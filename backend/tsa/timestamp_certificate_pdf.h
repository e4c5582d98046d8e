#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvantis::backend {

// A one-page PDF that states a timestamp: who issued it, when, for which fingerprint, and its serial.
class TimestampCertificatePdf {
public:
    struct Facts {
        std::string provider;
        std::string timestampedAt;
        std::string fingerprint;
        std::string serialHex;
    };

    static std::vector<std::uint8_t> build(const Facts& facts);
};

} // namespace quorvantis::backend
