/*
 * Serves SHAKE output from a one-block buffer. The constructor absorbs the input and fills the
 * first block; each later block is made only when a read finds the buffer used up. The state and
 * the buffer are wiped on destruction, as they may derive from secret input.
 */
#include "shake_reader.h"

#include "secure_wipe.h"

#include <algorithm>

namespace quorvantis::identity {

ShakeReader::ShakeReader(std::span<const std::uint8_t> input, int rateBytes)
    : m_rate(static_cast<std::size_t>(rateBytes)) {
    // Must come before the rate is used: a negative value has already become a huge m_rate, and
    // this check throws before it can size a span.
    checkShakeRate(rateBytes);
    absorbShake(m_state, input, rateBytes);
    extractShakeBlock(m_state, std::span(m_block).first(m_rate));
}

ShakeReader::~ShakeReader() {
    secureWipe(m_state);
    secureWipe(m_block);
}

void ShakeReader::nextBytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        if (m_position == m_rate) {
            refill();
        }
        // A read may cross blocks: 20 bytes at position 130 of 136 take 6 bytes, refill, then take
        // 14.
        const std::size_t count = std::min(m_rate - m_position, out.size() - done);
        std::copy_n(m_block.begin() + static_cast<std::ptrdiff_t>(m_position), count, out.begin() + done);
        m_position += count;
        done += count;
    }
}

Bytes ShakeReader::nextBytes(std::size_t count) {
    Bytes out(count);
    nextBytes(out);
    return out;
}

void ShakeReader::refill() {
    keccakF1600(m_state);
    extractShakeBlock(m_state, std::span(m_block).first(m_rate));
    m_position = 0;
}

} // namespace quorvantis::identity
