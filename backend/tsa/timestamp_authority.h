#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvantis::backend {

// An RFC 3161 timestamp authority for the local backend. At first start it makes a test root and a TSA
// certificate (extended key usage timeStamping) and keeps them, with their keys, in its folder; later
// starts load them. Every reply is a DER TimeStampResp whose message imprint is the given SHA-256 digest.
class TimestampAuthority {
public:
    struct Stamp {
        std::vector<std::uint8_t> replyDer; // TimeStampResp, as "application/timestamp-reply"
        std::string timestampedAt;          // the token's genTime, ISO 8601 UTC ("2026-03-01T09:15:02Z")
        std::string serialHex;
    };

    // Throws std::runtime_error when the folder or the OpenSSL work fails.
    static std::unique_ptr<TimestampAuthority> openOrCreate(const std::string& folder);
    ~TimestampAuthority();
    TimestampAuthority(const TimestampAuthority&) = delete;
    TimestampAuthority& operator=(const TimestampAuthority&) = delete;

    Stamp stamp(const std::array<std::uint8_t, 32>& sha256Digest) const;
    // The root certificate in PEM, for clients and tests that verify tokens.
    std::string rootCertificatePem() const;
    const std::string& rootCertificatePath() const { return m_rootPath; }

private:
    struct Keys;
    explicit TimestampAuthority(std::unique_ptr<Keys> keys, std::string rootPath);

    std::unique_ptr<Keys> m_keys;
    std::string m_rootPath;
};

} // namespace quorvantis::backend
