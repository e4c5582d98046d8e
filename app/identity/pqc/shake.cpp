/*
 * Implements SHAKE as a sponge over the 200-byte Keccak state. absorbShake XORs the input in one
 * rate-sized block at a time and permutes after each; squeeze then copies the output back out,
 * again at most one rate per step. The state must be all zero before absorbing, and afterwards its
 * first output block can be read without another permutation. absorbShake does not check the rate
 * itself, so callers with a variable rate run checkShakeRate first.
 */
#include "shake.h"

#include "secure_wipe.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quorvantis::identity {

namespace {

// Lanes are little-endian whatever the machine: bytes 01 02 followed by zeros give 0x0201.
std::uint64_t loadLane(const std::uint8_t* bytes) {
    std::uint64_t lane = 0;
    for (int j = 7; j >= 0; --j) {
        lane = (lane << 8) | bytes[j];
    }
    return lane;
}

void xorBlock(KeccakState& state, std::span<const std::uint8_t> block) {
    const std::size_t lanes = block.size() / 8;
    for (std::size_t i = 0; i < lanes; ++i) {
        state[i] ^= loadLane(block.data() + 8 * i);
    }
    // Handles a tail shorter than a lane: byte 10 goes into lane 1, shifted left by 16 bits.
    for (std::size_t i = 8 * lanes; i < block.size(); ++i) {
        state[i / 8] ^= std::uint64_t{block[i]} << (8 * (i % 8));
    }
}

void squeeze(KeccakState& state, int rateBytes, std::span<std::uint8_t> out) {
    const auto rate = static_cast<std::size_t>(rateBytes);
    std::size_t done = 0;
    while (done < out.size()) {
        const std::size_t count = std::min(rate, out.size() - done);
        extractShakeBlock(state, out.subspan(done, count));
        done += count;
        // Permutes only when more output is due: 300 bytes at rate 136 come out as 136, 136 and
        // 28, with two permutations.
        if (done < out.size()) {
            keccakF1600(state);
        }
    }
}

} // namespace

void checkShakeRate(int rateBytes) {
    if (rateBytes <= 0 || rateBytes >= 200 || rateBytes % 8 != 0) {
        throw std::invalid_argument("rateBytes: must be a positive multiple of 8 smaller than 200: " +
                                    std::to_string(rateBytes));
    }
}

void absorbShake(KeccakState& state, std::span<const std::uint8_t> input, int rateBytes) {
    const auto rate = static_cast<std::size_t>(rateBytes);
    // A last block of exactly one rate is absorbed here too, so the remainder is always shorter
    // than the rate and leaves room for the padding. An input of 136 bytes at rate 136 is followed
    // by a block of padding alone.
    while (input.size() >= rate) {
        xorBlock(state, input.first(rate));
        keccakF1600(state);
        input = input.subspan(rate);
    }
    std::array<std::uint8_t, 200> padding{};
    std::copy(input.begin(), input.end(), padding.begin());
    padding[input.size()] = 0x1F;
    // XOR rather than assignment, because both padding marks share one byte when the remainder is
    // rate - 1 long: 0x1F ^ 0x80 = 0x9F.
    padding[rate - 1] ^= 0x80;
    xorBlock(state, std::span(padding).first(rate));
    // The block still holds the tail of the input, which may be secret.
    secureWipe(padding);
    keccakF1600(state);
}

void extractShakeBlock(const KeccakState& state, std::span<std::uint8_t> out) {
    // On such machines the lanes already lie in memory in output order, so a plain copy does; the
    // loops below build the same bytes by shifting.
    if constexpr (std::endian::native == std::endian::little) {
        if (!out.empty()) {
            std::memcpy(out.data(), state.data(), out.size());
        }
        return;
    }
    const std::size_t lanes = out.size() / 8;
    for (std::size_t i = 0; i < lanes; ++i) {
        for (std::size_t j = 0; j < 8; ++j) {
            out[8 * i + j] = static_cast<std::uint8_t>(state[i] >> (8 * j));
        }
    }
    for (std::size_t i = 8 * lanes; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(state[i / 8] >> (8 * (i % 8)));
    }
}

Bytes shakeDigest(std::span<const std::uint8_t> input, int rateBytes, long long outLen) {
    checkShakeRate(rateBytes);
    // Tested while still signed, since the cast below would turn -1 into an enormous size.
    if (outLen < 0) {
        throw std::out_of_range("outLen: Invalid value: " + std::to_string(outLen));
    }
    Bytes out(static_cast<std::size_t>(outLen));
    KeccakState state{};
    absorbShake(state, input, rateBytes);
    squeeze(state, rateBytes, out);
    secureWipe(state);
    return out;
}

Bytes shake256(std::span<const std::uint8_t> input, long long outLen) {
    return shakeDigest(input, shake256Rate, outLen);
}

Bytes shake128(std::span<const std::uint8_t> input, long long outLen) {
    return shakeDigest(input, shake128Rate, outLen);
}

void shake256Into(std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
    KeccakState state{};
    absorbShake(state, input, shake256Rate);
    squeeze(state, shake256Rate, out);
    secureWipe(state);
}

} // namespace quorvantis::identity
