/*
 * Declares a SHAKE stream that reads on from where the last call stopped, whether by single bytes
 * or by spans.
 */
#pragma once

#include "shake.h"

#include <array>

namespace quorvantis::identity {

// Squeezes SHAKE output byte by byte over one complete input.
class ShakeReader {
public:
    ShakeReader(std::span<const std::uint8_t> input, int rateBytes);
    ~ShakeReader();
    // Not copyable, so the state is not duplicated; shake128 and shake256 can still return a
    // reader by value because it is built in place.
    ShakeReader(const ShakeReader&) = delete;
    ShakeReader& operator=(const ShakeReader&) = delete;

    static ShakeReader shake128(std::span<const std::uint8_t> input) { return {input, shake128Rate}; }
    static ShakeReader shake256(std::span<const std::uint8_t> input) { return {input, shake256Rate}; }

    std::uint8_t nextByte() {
        if (m_position == m_rate) {
            refill();
        }
        return m_block[m_position++];
    }
    void nextBytes(std::span<std::uint8_t> out);
    Bytes nextBytes(std::size_t count);

private:
    void refill();

    KeccakState m_state{};
    // As large as the whole state so that it fits every allowed rate; only the first m_rate bytes
    // are used.
    std::array<std::uint8_t, 200> m_block{};
    std::size_t m_rate;
    // Index of the next unread byte; when it equals m_rate, the block is used up.
    std::size_t m_position = 0;
};

} // namespace quorvantis::identity
