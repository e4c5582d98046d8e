#include "platform_shake.h"

#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace quorvantis::identity {

void PlatformShake::digest(bool wide, std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), wide ? EVP_shake256() : EVP_shake128(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), input.data(), input.size()) != 1 ||
        EVP_DigestFinalXOF(context.get(), out.data(), out.size()) != 1) {
        throw std::runtime_error("SHAKE of the crypto library failed");
    }
}

void PlatformShake::digest256(std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
    digest(true, input, out);
}

PlatformShake::Reader::Reader(std::span<const std::uint8_t> input, bool wide, std::size_t firstLength)
    : m_input(input.begin(), input.end())
    , m_wide(wide)
    , m_blockBytes(wide ? 136 : 168)
    , m_output(firstLength) {
    digest(m_wide, m_input, m_output);
}

std::uint8_t PlatformShake::Reader::nextByte() {
    if (m_position == m_output.size()) {
        extend();
    }
    return m_output[m_position++];
}

void PlatformShake::Reader::nextBytes(std::span<std::uint8_t> out) {
    for (std::uint8_t& byte : out) {
        byte = nextByte();
    }
}

// The library cannot squeeze again after finishing, but a longer output keeps the earlier bytes as its
// prefix, so one more block is had by hashing again.
void PlatformShake::Reader::extend() {
    m_output.resize(m_output.size() + m_blockBytes);
    digest(m_wide, m_input, m_output);
}

} // namespace quorvantis::identity
