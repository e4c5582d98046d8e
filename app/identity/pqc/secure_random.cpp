#include "secure_random.h"

#include <openssl/rand.h>
#include <stdexcept>

namespace quorvantis::identity {

void fillSecureRandom(std::span<std::uint8_t> out) {
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
        throw std::runtime_error("The secure random generator failed");
    }
}

} // namespace quorvantis::identity
