/*
 * Issues and checks HS256 tokens with one key, which is loaded or created at construction. sign
 * stamps the times, encodes header and claims, and appends an HMAC of the encoded text. verify
 * recomputes that HMAC over the text it received and decodes the claims only once the two match.
 * Both rely on the base64url helpers accepting a single spelling for each value.
 */
#include "core/token_signer.h"

#include <fcntl.h>
#include <fstream>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <unistd.h>

namespace quorvantis::backend {

namespace {

constexpr std::size_t kKeyBytes = 32;

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // Throwing here keeps the zero-filled buffer from ever being used as a key.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return bytes;
}

std::string loadOrCreateKey(const std::filesystem::path& dataDir) {
    // Without a directory the key lives in memory only, so its tokens stop verifying when the
    // process ends.
    if (dataDir.empty()) {
        return randomBytes(kKeyBytes);
    }
    const auto file = dataDir / "signing.key";
    if (std::ifstream in(file, std::ios::binary); in) {
        std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (key.size() == kKeyBytes) {
            return key;
        }
        // A file of the wrong length stops construction instead of being replaced, since a new key
        // would invalidate the tokens already issued.
        throw std::runtime_error("damaged signing key: " + file.string());
    }
    const std::string key = randomBytes(kKeyBytes);
    // Created readable by the owner only, so the key is never on disk with wider rights.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes the open fail if the file has appeared since the read above, so another
    // process's key is not overwritten. A short write counts as a failure.
    const bool written = fd >= 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return key;
}

std::optional<nlohmann::json> parseObject(const std::string& text) {
    auto value = nlohmann::json::parse(text, nullptr, false);
    // A discarded parse result is not an object either, so malformed text also ends here.
    if (!value.is_object()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

TokenSigner::TokenSigner(const std::filesystem::path& dataDir, const BackendClock& clock)
    : m_key(loadOrCreateKey(dataDir))
    , m_clock(clock) {}

std::string TokenSigner::sign(nlohmann::json claims, std::int64_t lifetimeSeconds) const {
    // Read once, so exp is exactly lifetimeSeconds after iat; claims already bearing those names
    // are overwritten.
    const std::int64_t now = m_clock.now();
    claims["iat"] = now;
    claims["exp"] = now + lifetimeSeconds;
    const nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const std::string signingInput = base64Url(header.dump()) + "." + base64Url(claims.dump());
    return signingInput + "." + base64Url(mac(signingInput));
}

std::optional<nlohmann::json> TokenSigner::verify(const std::string& token,
                                                  const std::string& audience) const {
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    // No dot makes both positions npos, and a single dot makes them equal; a token needs two.
    if (firstDot == std::string::npos || firstDot == lastDot) {
        return std::nullopt;
    }
    const std::string signingInput = token.substr(0, lastDot);
    const auto signature = fromBase64Url(token.substr(lastDot + 1));
    const std::string expected = mac(signingInput);
    // The sizes are compared first because CRYPTO_memcmp reads that many bytes from both sides.
    // Its running time does not depend on where they differ, so it does not reveal how much of a
    // guess was right.
    if (!signature || signature->size() != expected.size() ||
        CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    const auto header = fromBase64Url(token.substr(0, firstDot));
    const auto payload = fromBase64Url(token.substr(firstDot + 1, lastDot - firstDot - 1));
    if (!header || !payload) {
        return std::nullopt;
    }
    const auto headerJson = parseObject(*header);
    auto claims = parseObject(*payload);
    if (!headerJson || headerJson->value("alg", "") != "HS256" || !claims) {
        return std::nullopt;
    }
    const auto exp = claims->find("exp");
    // The end time itself is already too late: exp 1000 passes at 999 and is refused at 1000.
    if (claims->value("aud", "") != audience || exp == claims->end() || !exp->is_number_integer() ||
        exp->get<std::int64_t>() <= m_clock.now()) {
        return std::nullopt;
    }
    return claims;
}

// Returns the 32 raw bytes, not hex; they may include zeros, so the string is built with its
// length.
std::string TokenSigner::mac(const std::string& data) const {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_key.data(), static_cast<int>(m_key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &length);
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string TokenSigner::base64Url(const std::string& bytes) {
    // Four characters for each group of three bytes begun, plus the terminating zero
    // EVP_EncodeBlock writes. A 32-byte MAC needs 45, and is 43 characters long once its one "="
    // is stripped.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    while (!out.empty() && out.back() == '=') {
        out.pop_back();
    }
    for (char& c : out) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return out;
}

std::optional<std::string> TokenSigner::fromBase64Url(const std::string& text) {
    std::string standard = text;
    for (char& c : standard) {
        // The standard alphabet's own characters are refused; otherwise "+" and "-" would decode
        // alike.
        if (c == '+' || c == '/' || c == '=') {
            return std::nullopt;
        }
        c = c == '-' ? '+' : c == '_' ? '/' : c;
    }
    // 43 characters need one "=". A remainder of 1 would need three, which no number of bytes
    // encodes to.
    const std::size_t padding = (4 - standard.size() % 4) % 4;
    if (padding == 3) {
        return std::nullopt;
    }
    standard.append(padding, '=');
    std::string out(standard.size() / 4 * 3 + 1, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(standard.data()),
                                       static_cast<int>(standard.size()));
    if (length < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as zero bytes: 44 characters give 33, less one is 32.
    out.resize(static_cast<std::size_t>(length) - padding);
    // Only the canonical spelling: unused low bits of the last character must be zero, so one token has
    // one text.
    if (base64Url(out) != text) {
        return std::nullopt;
    }
    return out;
}

std::string TokenSigner::randomHex(std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Taken as unsigned, since a negative char would index before the digits. Each byte gives two
    // characters, so 0xa7 becomes "a7".
    for (const unsigned char b : randomBytes(bytes)) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xf];
    }
    return hex;
}

} // namespace quorvantis::backend
