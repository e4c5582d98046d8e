/*
 * Fills a buffer with random bytes from OpenSSL, or throws.
 */
#include "secure_random.h"

#include <limits>
#include <openssl/rand.h>
#include <stdexcept>

namespace quorvantis::identity {

void fillSecureRandom(std::span<std::uint8_t> out) {
    // RAND_bytes takes an int length, so a larger size is refused before the cast could change it.
    if (out.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
        throw std::runtime_error("Générateur aléatoire indisponible.");
    }
}

} // namespace quorvantis::identity
