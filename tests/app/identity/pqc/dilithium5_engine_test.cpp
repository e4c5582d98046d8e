/*
 * Checks Dilithium5 signature verification with triples of key, message and signature from a
 * vector file. Each triple must verify as it is; the tests then change one thing at a time, such
 * as a byte, a length, the hints or the hexadecimal text, and expect a refusal. Refusals take two
 * forms: parsing a key throws, while verifying a signature answers false. The vectors are loaded
 * again for every test and changes are made on copies, so the tests do not affect one another.
 */
#include "dilithium5_engine.h"
#include "hex_codec.h"
#include "hint_section_mutation.h"
#include "ml_dsa_packing.h"
#include "vector_file.h"

#include <cctype>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace QV_UNIT_ID {

using quorvantis::identity::Dilithium5Engine;
using quorvantis::identity::testing::hexBytes;
using quorvantis::identity::testing::loadVectorFile;
using Bytes = std::vector<std::uint8_t>;

// The hints are the last 83 bytes of a signature: up to 75 positions and one running count for
// each of 8 polynomials. With 4595 bytes in all, they start at 4512.
constexpr std::size_t firstHint = Dilithium5Engine::signatureBytes - 83;

struct Vector {
    Bytes key;
    Bytes message;
    Bytes signature;
};

// Keeps the order of the file, since later tests pick vectors by index. They use at(), which
// throws if the file holds too few.
std::vector<Vector> vectors() {
    std::vector<Vector> all;
    for (const auto& entry : loadVectorFile("dilithium5_round3_verify.json")) {
        all.push_back({hexBytes(entry["pk"]), hexBytes(entry["msg"]), hexBytes(entry["sig"])});
    }
    return all;
}

// Positions spread over a buffer, both ends included.
std::vector<std::size_t> samplePositions(std::size_t size, std::size_t step) {
    std::vector<std::size_t> positions;
    for (std::size_t p = 0; p < size; p += step) {
        positions.push_back(p);
    }
    // The last byte is added because the steps seldom land on it: 4595 bytes in steps of 149 end
    // at 4470, and 4594 follows. With step 1 it comes twice, which does no harm. An empty buffer
    // gives no positions, as size - 1 would wrap around.
    if (size > 0) {
        positions.push_back(size - 1);
    }
    return positions;
}

class Dilithium5EngineTest : public ::testing::Test {
protected:
    // The engine takes the signature before the message, the other way round from this helper. A
    // key that cannot be parsed throws from here.
    bool verify(const Bytes& key, const Bytes& message, const Bytes& signature) const {
        return engine.dilithium5Verify(engine.parseDilithium5PublicKey(key), signature, message);
    }
    Dilithium5Engine engine;
};

TEST_F(Dilithium5EngineTest, PublishedSignaturesVerify) {
    for (const Vector& v : vectors()) {
        SCOPED_TRACE(v.message.size());
        EXPECT_TRUE(verify(v.key, v.message, v.signature));
        // The same triple once more as hexadecimal text, which goes through the other overloads
        // for the key and the signature.
        EXPECT_TRUE(engine.dilithium5VerifyHex(
            v.message, engine.parseDilithium5PublicKey(quorvantis::identity::bytesToHex(v.key)),
            quorvantis::identity::bytesToHex(v.signature)));
    }
}

TEST_F(Dilithium5EngineTest, AnyChangedByteOfSignatureMessageOrKeyFails) {
    for (const Vector& v : vectors()) {
        SCOPED_TRACE(v.message.size());
        // Parsed once for all the changes to signature and message, since the key stays the same
        // in both loops.
        const auto key = engine.parseDilithium5PublicKey(v.key);
        for (const std::size_t p : samplePositions(v.signature.size(), 149)) {
            Bytes changed = v.signature;
            // One flipped bit is enough, and the length stays right, so the refusal cannot come
            // from the length check.
            changed[p] ^= 0x10;
            EXPECT_FALSE(engine.dilithium5Verify(key, changed, v.message)) << "signature byte " << p;
        }
        for (const std::size_t p : samplePositions(v.message.size(), 1)) {
            Bytes changed = v.message;
            changed[p] ^= 0x01;
            EXPECT_FALSE(engine.dilithium5Verify(key, v.signature, changed)) << "message byte " << p;
        }
    }
    // A changed key has to be parsed anew for every position, so a single vector is used. The key
    // keeps its length and still parses; it is the verification that must fail.
    const Vector v = vectors().at(1);
    for (const std::size_t p : samplePositions(v.key.size(), 211)) {
        Bytes changed = v.key;
        changed[p] ^= 0x04;
        EXPECT_FALSE(verify(changed, v.message, v.signature)) << "key byte " << p;
    }
}

TEST_F(Dilithium5EngineTest, WrongLengthsAndMalformedHintsGiveFalse) {
    const Vector v = vectors().at(2);
    const auto key = engine.parseDilithium5PublicKey(v.key);
    Bytes longer = v.signature;
    // The length of a signature in the final ML-DSA-87 standard, 32 bytes more than the round 3
    // form expected here. The added bytes are zero.
    longer.resize(4627);
    EXPECT_FALSE(engine.dilithium5Verify(key, longer, v.message));
    // One digit too many: 2 * 4595 + 1 = 9191. The odd digit must not be dropped silently, or the
    // signature would pass.
    const std::string sigHex = quorvantis::identity::bytesToHex(v.signature) + "0";
    ASSERT_EQ(sigHex.size(), 9191u);
    EXPECT_FALSE(engine.dilithium5VerifyHex(v.message, key, sigHex));

    // Stops the test if this vector has no polynomial with two hints, before any of the mutations
    // is applied.
    ASSERT_GE(quorvantis::identity::testing::polynomialWithTwoHints(v.signature.data() + firstHint), 0);
    for (const auto& mutation : quorvantis::identity::testing::hintSectionMutations()) {
        SCOPED_TRACE(mutation.name);
        // Every mutation starts from the intact signature, so each malformed form is refused on
        // its own account.
        Bytes changed = v.signature;
        mutation.apply(changed.data() + firstHint);
        EXPECT_FALSE(engine.dilithium5Verify(key, changed, v.message));
    }
}

TEST_F(Dilithium5EngineTest, ResponseNormBoundIsGammaOneMinusBeta) {
    const Vector v = vectors().at(3);
    const auto key = engine.parseDilithium5PublicKey(v.key);
    quorvantis::identity::MlDsaPoly z;
    // The bound is 2^19 - 60 * 2 = 524168, and a coefficient of that size is already too large,
    // with either sign.
    for (const std::int32_t bad : {524168, -524168}) {
        z.coeffs[17] = bad;
        Bytes changed = v.signature;
        // Overwrites the first response polynomial, which follows the 32-byte challenge: 256
        // coefficients of 20 bits make 640 bytes.
        quorvantis::identity::packZ(std::span(changed).subspan(32, 640), z);
        EXPECT_FALSE(engine.dilithium5Verify(key, changed, v.message));
    }
    // A replaced polynomial would spoil the signature in any case, so the exact edge is checked on
    // the norm function itself: 524168 reaches the bound, 524167 stays below it.
    z.coeffs[17] = 524168;
    EXPECT_TRUE(quorvantis::identity::normAtLeast(z, 524168));
    z.coeffs[17] = -524167;
    EXPECT_FALSE(quorvantis::identity::normAtLeast(z, 524168));
}

TEST_F(Dilithium5EngineTest, HexadecimalTextIsReadInEitherCaseAndInWholeBytesOnly) {
    const Vector v = vectors().at(4);
    std::string keyHex = quorvantis::identity::bytesToHex(v.key);
    std::string sigHex = quorvantis::identity::bytesToHex(v.signature);
    for (char& c : keyHex) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (char& c : sigHex) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto key = engine.parseDilithium5PublicKey(keyHex);
    EXPECT_TRUE(engine.dilithium5VerifyHex(v.message, key, sigHex));
    // A final single digit is no byte of its own.
    EXPECT_THROW(engine.parseDilithium5PublicKey(keyHex + "0"), std::invalid_argument);
    EXPECT_THROW(engine.parseDilithium5PublicKey(keyHex.substr(0, keyHex.size() - 1)), std::invalid_argument);
    EXPECT_THROW(engine.parseDilithium5PublicKey("zz" + keyHex.substr(2)), std::invalid_argument);
    // The same faults in a signature give false and no exception, so a caller that verifies needs
    // no handler for malformed text.
    EXPECT_FALSE(engine.dilithium5VerifyHex(v.message, key, sigHex.substr(0, sigHex.size() - 1)));
    EXPECT_FALSE(engine.dilithium5VerifyHex(v.message, key, "zz" + sigHex.substr(2)));
    // Well-formed text of the wrong length, 200 digits for 100 bytes, throws out_of_range. That
    // keeps it apart from text that is not hexadecimal, which throws invalid_argument above.
    EXPECT_THROW(engine.parseDilithium5PublicKey(keyHex.substr(0, 200)), std::out_of_range);
}

// tr hashes the key bytes, so a key read with extra bytes would be another encoding of the same key.
TEST_F(Dilithium5EngineTest, KeysAndSignaturesOfAnyOtherLengthAreRefused) {
    const Vector v = vectors().at(5);
    const auto key = engine.parseDilithium5PublicKey(v.key);
    // The untouched triple has to verify first, otherwise the refusals below would prove nothing
    // about length.
    ASSERT_TRUE(engine.dilithium5Verify(key, v.signature, v.message));
    // Takes the bytes by value, so the vector stays intact. The sum is done in signed numbers
    // because delta may be -1; a byte that is added is zero.
    const auto resized = [](Bytes bytes, long delta) {
        bytes.resize(static_cast<std::size_t>(static_cast<long>(bytes.size()) + delta));
        return bytes;
    };
    for (const long delta : {-1L, 1L}) {
        SCOPED_TRACE(delta);
        const Bytes otherKey = resized(v.key, delta);
        EXPECT_THROW(engine.parseDilithium5PublicKey(otherKey), std::out_of_range);
        EXPECT_THROW(engine.parseDilithium5PublicKey(quorvantis::identity::bytesToHex(otherKey)),
                     std::out_of_range);
        const Bytes otherSignature = resized(v.signature, delta);
        EXPECT_FALSE(engine.dilithium5Verify(key, otherSignature, v.message));
        EXPECT_FALSE(
            engine.dilithium5VerifyHex(v.message, key, quorvantis::identity::bytesToHex(otherSignature)));
    }
    // The byte is added after parsing, where the length check of the parser no longer applies, so
    // the verification itself has to answer false.
    auto stretched = key;
    stretched.keyBytes.push_back(0);
    EXPECT_FALSE(engine.dilithium5Verify(stretched, v.signature, v.message));
}

} // namespace QV_UNIT_ID
} // namespace
