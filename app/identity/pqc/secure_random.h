#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvantis::identity {

// The platform's cryptographically secure generator, for every secret and nonce of the identity module;
// throws std::runtime_error when it cannot fill the bytes.
void fillSecureRandom(std::span<std::uint8_t> out);

// The same over char storage, as QByteArray holds it.
inline void fillSecureRandom(char* data, std::size_t size) {
    fillSecureRandom({reinterpret_cast<std::uint8_t*>(data), size});
}

} // namespace quorvantis::identity
