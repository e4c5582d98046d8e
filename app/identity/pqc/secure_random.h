#pragma once

#include <cstdint>
#include <span>

namespace quorvantis::identity {

// The platform's cryptographically secure generator; throws std::runtime_error when it fails.
void fillSecureRandom(std::span<std::uint8_t> out);

} // namespace quorvantis::identity
