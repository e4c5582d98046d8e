#pragma once

#include <openssl/crypto.h>
#include <span>

namespace quorvantis::identity {

// Overwrites secret material with zeros in a way the optimiser may not drop.
template <typename T, std::size_t N> void secureWipe(std::span<T, N> data) {
    OPENSSL_cleanse(data.data(), data.size_bytes());
}

template <typename Container> void secureWipe(Container& container) {
    secureWipe(std::span(container));
}

} // namespace quorvantis::identity
