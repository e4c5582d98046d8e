/*
 * Turns a password into a self-describing string for storage and checks passwords against such
 * strings. A new hash gets its own random salt and records its iteration count beside it. A check
 * reads both back from the stored string and derives again, after the string's form has been
 * vetted.
 */
#include "auth/password_hasher.h"

#include "core/token_signer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <vector>

namespace quorvantis::backend {

namespace {

// Applies to new hashes only: matches() takes the count from the stored string, so a change here
// leaves existing hashes usable.
constexpr int kIterations = 20000;
constexpr int kHashBytes = 32;

// The salt goes in as its hex text, undecoded, so hashing and checking must pass the same
// characters. The 32 derived bytes become 64 lowercase digits, high half first: 0x3f gives "3f".
std::string derive(const std::string& password, const std::string& salt, int iterations) {
    unsigned char out[kHashBytes];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                      iterations, EVP_sha256(), kHashBytes, out);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char b : out) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xf];
    }
    return hex;
}

// Empty parts are kept, so "a$$b" gives three parts and an empty text gives one.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

std::string PasswordHasher::hash(const std::string& password) {
    const std::string salt = TokenSigner::randomHex(16);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + salt + "$" +
           derive(password, salt, kIterations);
}

bool PasswordHasher::isStoredForm(const std::string& stored) {
    constexpr std::size_t kMaxIterationDigits = 7;
    const auto parts = split(stored, '$');
    const auto allOf = [](const std::string& text, const char* alphabet) {
        return !text.empty() && text.find_first_not_of(alphabet) == std::string::npos;
    };
    // The order matters: the count must be all digits and at most seven of them before std::stoi
    // runs, so the largest value is 9999999, which fits an int, and the conversion cannot throw.
    return parts.size() == 4 && parts[0] == "pbkdf2-sha256" && allOf(parts[1], "0123456789") &&
           parts[1].size() <= kMaxIterationDigits && std::stoi(parts[1]) > 0 && !parts[2].empty() &&
           parts[3].size() == 2 * kHashBytes && allOf(parts[3], "0123456789abcdef");
}

bool PasswordHasher::matches(const std::string& password, const std::string& stored) {
    if (!isStoredForm(stored)) {
        return false;
    }
    const auto parts = split(stored, '$');
    const int iterations = std::stoi(parts[1]);
    const std::string actual = derive(password, parts[2], iterations);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, but reads both sides
    // to the given length, hence the size check before it.
    return actual.size() == parts[3].size() &&
           CRYPTO_memcmp(actual.data(), parts[3].data(), actual.size()) == 0;
}

} // namespace quorvantis::backend
