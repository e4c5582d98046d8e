#pragma once

#include <cstdint>
#include <memory>
#include <openssl/types.h>
#include <span>
#include <vector>

namespace quorvantis::identity {

// SHAKE of the platform's crypto library, for the older signature format. One object holds one library
// context, reused by every hash and reader it makes; it is not shared between threads.
class PlatformShake {
public:
    // A byte stream over one input, absorbed once. The library cannot squeeze again after finishing, so
    // the first output is long enough for nearly every use; past it, a longer output is hashed again
    // (its prefix is the same bytes).
    class Reader {
    public:
        std::uint8_t nextByte() {
            if (m_position == m_output.size()) {
                extend();
            }
            return m_output[m_position++];
        }
        void nextBytes(std::span<std::uint8_t> out);

    private:
        friend class PlatformShake;
        Reader(PlatformShake& shake, std::span<const std::uint8_t> input, bool wide, std::size_t firstLength);
        void extend();

        PlatformShake& m_shake;
        std::vector<std::uint8_t> m_input;
        bool m_wide;
        std::vector<std::uint8_t> m_output;
        std::size_t m_position = 0;
    };

    // Throws std::runtime_error when the library cannot give a context.
    PlatformShake();

    // Five blocks cover a uniform polynomial unless more than 24 of its 280 candidates are rejected.
    Reader shake128(std::span<const std::uint8_t> input) { return {*this, input, false, 5 * 168}; }
    Reader shake256(std::span<const std::uint8_t> input) { return {*this, input, true, 136}; }
    void digest256(std::span<const std::uint8_t> input, std::span<std::uint8_t> out);

private:
    void digest(bool wide, std::span<const std::uint8_t> input, std::span<std::uint8_t> out);

    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const;
    };
    std::unique_ptr<EVP_MD_CTX, ContextFree> m_context;
};

} // namespace quorvantis::identity
