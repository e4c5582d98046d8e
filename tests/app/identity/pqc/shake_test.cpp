/*
 * Checks the Keccak permutation and the SHAKE functions built on it against known values and
 * against OpenSSL. The same input is hashed in one call, byte by byte and in uneven pieces, and
 * the outputs must be equal. Lengths are chosen around the rate, the number of bytes handled per
 * permutation, because that is where absorbing, padding and squeezing change blocks. PlatformShake
 * is checked in the same way, with other hashes run between reads.
 */
#include "keccak.h"
#include "platform_shake.h"
#include "shake.h"
#include "shake_reader.h"

#include <gtest/gtest.h>
#include <numeric>
#include <openssl/evp.h>
#include <stdexcept>

namespace {
namespace QV_UNIT_ID {

using quorvantis::identity::Bytes;
using quorvantis::identity::KeccakState;

// Gives the reference output. Rate 168 selects SHAKE128 and anything else SHAKE256, so callers
// must pass only 168 or 136.
Bytes opensslShake(int rate, const Bytes& input, std::size_t outLen) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    Bytes out(outLen);
    EXPECT_EQ(EVP_DigestInit_ex(context, rate == 168 ? EVP_shake128() : EVP_shake256(), nullptr), 1);
    EXPECT_EQ(EVP_DigestUpdate(context, input.data(), input.size()), 1);
    // With no output wanted, the final call is left out and the empty vector is returned as it is.
    if (outLen > 0) {
        EXPECT_EQ(EVP_DigestFinalXOF(context, out.data(), out.size()), 1);
    }
    EVP_MD_CTX_free(context);
    return out;
}

Bytes counting(std::size_t length) {
    Bytes bytes(length);
    // Byte i is (7 + i) mod 256, wrapping to 0 at index 249. Neighbouring bytes differ, so a
    // shifted or repeated block changes the digest.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{7});
    return bytes;
}

TEST(Keccak, PermutationOfTheZeroStateGivesTheKnownFirstLanes) {
    KeccakState state{};
    quorvantis::identity::keccakF1600(state);
    EXPECT_EQ(state[0], 0xF1258F7940E1DDE7ULL);
    EXPECT_EQ(state[1], 0x84D5CCF933C0478AULL);
}

TEST(Shake, EmptyInputGivesThePublishedDigests) {
    const Bytes empty;
    // A shorter SHAKE output is the beginning of a longer one, so eight bytes can be compared with
    // a published digest of any greater length.
    EXPECT_EQ(quorvantis::identity::shake128(empty, 8),
              (Bytes{0x7f, 0x9c, 0x2b, 0xa4, 0xe8, 0x8f, 0x82, 0x7d}));
    EXPECT_EQ(quorvantis::identity::shake256(empty, 8),
              (Bytes{0x46, 0xb9, 0xdd, 0x2b, 0x0b, 0xa8, 0x8d, 0x13}));
}

// Input and output lengths on both sides of the rate, for both rates.
TEST(Shake, MatchesTheCryptoLibraryAroundTheRate) {
    for (const int rate : {168, 136}) {
        const std::size_t r = static_cast<std::size_t>(rate);
        // An input of r - 1 bytes leaves one byte for padding in its block, while r bytes fill the
        // block and push the padding into another. On the output side, r + 1 is the first length
        // that needs a second squeezed block.
        for (const std::size_t inLen : {std::size_t{0}, std::size_t{1}, r - 1, r, r + 1, 2 * r, 3 * r + 5}) {
            for (const std::size_t outLen :
                 {std::size_t{0}, std::size_t{1}, std::size_t{32}, r - 1, r, r + 1, 2 * r, 5 * r + 17}) {
                SCOPED_TRACE("rate " + std::to_string(rate) + " in " + std::to_string(inLen) + " out " +
                             std::to_string(outLen));
                const Bytes input = counting(inLen);
                EXPECT_EQ(quorvantis::identity::shakeDigest(input, rate, static_cast<long long>(outLen)),
                          opensslShake(rate, input, outLen));
            }
        }
    }
}

TEST(Shake, RefusesRatesOutsideTheStateAndNegativeLengths) {
    const Bytes input = counting(10);
    // 0 and -8 are not positive, 12 is not a multiple of 8, and 200 would take up the whole state.
    for (const int rate : {0, 12, 200, -8}) {
        SCOPED_TRACE(rate);
        // Written out instead of using EXPECT_THROW because the message must name the parameter,
        // the rule and the refused value.
        try {
            quorvantis::identity::shakeDigest(input, rate, 16);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("rateBytes"), std::string::npos);
            EXPECT_NE(text.find("must be a positive multiple of 8 smaller than 200"), std::string::npos);
            EXPECT_NE(text.find(std::to_string(rate)), std::string::npos);
        }
        EXPECT_THROW(quorvantis::identity::ShakeReader(input, rate), std::invalid_argument);
    }
    // The smallest and largest accepted rates. At rate 8, 300 bytes take 38 blocks, the last one
    // half used.
    for (const int rate : {8, 192}) {
        EXPECT_EQ(quorvantis::identity::shakeDigest(input, rate, 300).size(), 300u);
    }
    try {
        quorvantis::identity::shakeDigest(input, 136, -1);
        ADD_FAILURE() << "accepted";
    } catch (const std::out_of_range& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("outLen"), std::string::npos);
        EXPECT_NE(text.find("Invalid value"), std::string::npos);
    }
}

TEST(ShakeReader, ByteByByteAndChunkedReadsEqualTheOneShotDigest) {
    for (const std::size_t inLen : {std::size_t{0}, std::size_t{135}, std::size_t{136}, std::size_t{300}}) {
        SCOPED_TRACE(inLen);
        const Bytes input = counting(inLen);
        const Bytes expected = quorvantis::identity::shake256(input, 600);
        auto single = quorvantis::identity::ShakeReader::shake256(input);
        Bytes bytes;
        for (int i = 0; i < 600; ++i) {
            bytes.push_back(single.nextByte());
        }
        EXPECT_EQ(bytes, expected);

        auto chunked = quorvantis::identity::ShakeReader::shake256(input);
        // The pieces add up to 600 bytes. The second covers bytes 5 to 274 and so crosses the
        // block ends at 136 and 272, and the third starts inside a block.
        Bytes pieces = chunked.nextBytes(5);
        const Bytes middle = chunked.nextBytes(270);
        const Bytes tail = chunked.nextBytes(325);
        pieces.insert(pieces.end(), middle.begin(), middle.end());
        pieces.insert(pieces.end(), tail.begin(), tail.end());
        EXPECT_EQ(pieces, expected);
    }
    const Bytes input = counting(50);
    auto reader = quorvantis::identity::ShakeReader::shake128(input);
    EXPECT_EQ(reader.nextBytes(500), opensslShake(168, input, 500));
}

// The older format's reader squeezes a bounded first output; reading past it continues the same stream,
// also when its context served other hashes in between.
TEST(PlatformShakeReader, ReadsPastTheFirstOutputContinueTheStream) {
    quorvantis::identity::PlatformShake shake;
    const Bytes input = counting(34);
    // 2537 bytes, which the loop below reads as 15 pieces of 168 and a last one of 17.
    constexpr std::size_t length = 3 * 840 + 17;
    for (const int rate : {168, 136}) {
        SCOPED_TRACE(rate);
        const Bytes expected = opensslShake(rate, input, length);
        auto single = rate == 168 ? shake.shake128(input) : shake.shake256(input);
        // Both readers are opened from the same object before either is read, so each must keep
        // its own place in the stream.
        auto chunked = rate == 168 ? shake.shake128(input) : shake.shake256(input);
        Bytes bytes;
        Bytes pieces;
        Bytes other(64);
        while (pieces.size() < length) {
            Bytes piece(std::min<std::size_t>(168, length - pieces.size()));
            chunked.nextBytes(piece);
            pieces.insert(pieces.end(), piece.begin(), piece.end());
            // Runs an unrelated hash on the same object between two reads. Its own result is
            // checked too, so disturbance in either direction shows up. The input length changes
            // each time: 168, then 336 % 300 = 36.
            shake.digest256(counting(pieces.size() % 300), other);
            EXPECT_EQ(other, opensslShake(136, counting(pieces.size() % 300), 64));
        }
        // This reader is used only after all the other hashing, so it must still start at the
        // first byte of its stream.
        for (std::size_t i = 0; i < length; ++i) {
            bytes.push_back(single.nextByte());
        }
        EXPECT_EQ(bytes, expected);
        EXPECT_EQ(pieces, expected);
    }
}

} // namespace QV_UNIT_ID
} // namespace
