/*
 * Computes SHAKE128 and SHAKE256 through OpenSSL, either in one call or as a stream of bytes. Both
 * ways end in digest, which starts the shared context afresh each time, so a reader can still
 * extend itself after other hashes have used the same object. A Reader holds a reference to its
 * PlatformShake, which must therefore outlive it.
 */
#include "platform_shake.h"

#include <algorithm>
#include <openssl/evp.h>
#include <stdexcept>

namespace quorvantis::identity {

namespace {

struct MdFree {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
using FetchedMd = std::unique_ptr<EVP_MD, MdFree>;

// Fetched once: naming the digest at each init makes the library look it up again every time.
const EVP_MD* fetched(bool wide) {
    // A failed fetch leaves a null pointer that is not retried later; digest turns it into an
    // exception.
    static const FetchedMd shake128(EVP_MD_fetch(nullptr, "SHAKE128", nullptr));
    static const FetchedMd shake256(EVP_MD_fetch(nullptr, "SHAKE256", nullptr));
    return wide ? shake256.get() : shake128.get();
}

} // namespace

void PlatformShake::ContextFree::operator()(EVP_MD_CTX* context) const {
    EVP_MD_CTX_free(context);
}

PlatformShake::PlatformShake()
    : m_context(EVP_MD_CTX_new()) {
    if (!m_context) {
        throw std::runtime_error("SHAKE of the crypto library failed");
    }
}

void PlatformShake::digest(bool wide, std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
    const EVP_MD* md = fetched(wide);
    if (md == nullptr || EVP_DigestInit_ex2(m_context.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(m_context.get(), input.data(), input.size()) != 1 ||
        EVP_DigestFinalXOF(m_context.get(), out.data(), out.size()) != 1) {
        throw std::runtime_error("SHAKE of the crypto library failed");
    }
}

void PlatformShake::digest256(std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
    digest(true, input, out);
}

// Copies the input, because extend may have to hash it again later, and computes the first
// firstLength bytes at once.
PlatformShake::Reader::Reader(PlatformShake& shake, std::span<const std::uint8_t> input, bool wide,
                              std::size_t firstLength)
    : m_shake(shake)
    , m_input(input.begin(), input.end())
    , m_wide(wide)
    , m_output(firstLength) {
    m_shake.digest(m_wide, m_input, m_output);
}

void PlatformShake::Reader::nextBytes(std::span<std::uint8_t> out) {
    while (!out.empty()) {
        if (m_position == m_output.size()) {
            extend();
        }
        const std::size_t count = std::min(out.size(), m_output.size() - m_position);
        std::copy_n(m_output.begin() + static_cast<std::ptrdiff_t>(m_position), count, out.begin());
        m_position += count;
        out = out.subspan(count);
    }
}

void PlatformShake::Reader::extend() {
    // Doubling goes 136, 272, 544 and so on. m_position stays where it was, because the longer
    // output begins with the bytes already handed out. The first length must not be 0, or doubling
    // would add nothing.
    m_output.resize(2 * m_output.size());
    m_shake.digest(m_wide, m_input, m_output);
}

} // namespace quorvantis::identity
