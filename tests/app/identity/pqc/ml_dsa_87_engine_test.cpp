/*
 * Checks MlDsa87Engine against vector files and against altered keys, signatures and arguments.
 * Most tests start from one key pair made from a fixed seed, sign a short message, confirm that
 * the signature verifies, and then change one thing at a time. Verification is expected to answer
 * false for malformed input, while key generation and signing are expected to throw with an exact
 * message. Signing with zeroRnd keeps a test's signature the same from run to run, which the tests
 * that edit particular bytes rely on.
 */
#include "hex_codec.h"
#include "hint_section_mutation.h"
#include "ml_dsa_87_engine.h"
#include "vector_file.h"

#include <cctype>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace QV_UNIT_ID {

using quorvantis::identity::MlDsa87Engine;
using quorvantis::identity::testing::hexField;
using quorvantis::identity::testing::loadVectorFile;
using Bytes = std::vector<std::uint8_t>;

// With rnd fixed, the same key, message and context give the same signature. It also stands in for
// vectors that carry no rnd of their own.
const Bytes zeroRnd(32, 0);

std::string upper(std::string text) {
    for (char& c : text) {
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Turns the outcome of a call into text, so one table column can hold either an expected message
// or "no error". Something thrown that does not derive from std::exception passes through and
// fails the test.
template <typename Fn> std::string errorText(Fn fn) {
    try {
        fn();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

// The key pair is generated once for the whole suite and shared through a static pointer, while
// each test gets its own engine. Tests see the keys through const references and must copy them
// before changing a byte.
class MlDsa87EngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const Bytes seed(32, 0x42);
        s_keys = new quorvantis::identity::MlDsaKeyPair(MlDsa87Engine{}.mlDsa87KeyGen(seed));
    }
    static void TearDownTestSuite() {
        delete s_keys;
        // Cleared so that no dangling pointer is left if the suite is set up again in the same
        // process.
        s_keys = nullptr;
    }
    const Bytes& publicKey() const { return s_keys->publicKey; }
    const Bytes& secretKey() const { return s_keys->secretKey; }

    MlDsa87Engine engine;
    inline static quorvantis::identity::MlDsaKeyPair* s_keys = nullptr;
};

// Runs each vector through key generation, signing and verification. Signing is compared byte for
// byte, so the vector's rnd, or zeroRnd where it has none, must be passed on exactly.
TEST_F(MlDsa87EngineTest, SeedVectorsGiveTheirKeysAndDeterministicSignatures) {
    const auto file = loadVectorFile("mldsa_87_sign_seed_test.json");
    for (const auto& group : file["testGroups"]) {
        const Bytes seed = hexField(group, "privateSeed");
        for (const auto& test : group["tests"]) {
            SCOPED_TRACE("tcId " + std::to_string(test["tcId"].get<int>()) + " " +
                         test["comment"].get<std::string>());
            const bool valid = test["result"] == "valid";
            // A seed of another length cannot give keys, so such an entry must be marked invalid
            // and key generation itself must refuse it. Nothing after this point applies to it.
            if (seed.size() != 32) {
                EXPECT_FALSE(valid);
                EXPECT_EQ(errorText([&] { engine.mlDsa87KeyGen(seed); }), "Seed must be 32 bytes");
                continue;
            }
            const auto keys = engine.mlDsa87KeyGen(seed);
            // ASSERT ends the whole test here, because signatures made with wrong keys would only
            // add misleading failures.
            ASSERT_EQ(keys.publicKey, hexField(group, "publicKey"));
            ASSERT_EQ(keys.secretKey.size(), MlDsa87Engine::secretKeyBytes);
            const Bytes context = hexField(test, "ctx");
            const Bytes rnd = test.contains("rnd") ? hexField(test, "rnd") : zeroRnd;
            // Once the seed has the right length, the one reason for an invalid entry that this
            // test accepts is a context over 255 bytes. Any other kind of invalid vector would
            // fail on the message comparison.
            if (!valid) {
                EXPECT_EQ(errorText([&] {
                              engine.signWithRandomness(keys.secretKey, hexField(test, "msg"), context, rnd);
                          }),
                          "Context string must be at most 255 bytes");
                continue;
            }
            const Bytes expected = hexField(test, "sig");
            if (test.contains("msg")) {
                const Bytes message = hexField(test, "msg");
                EXPECT_EQ(engine.signWithRandomness(keys.secretKey, message, context, rnd), expected);
                EXPECT_TRUE(engine.verifyWithContext(keys.publicKey, message, expected, context));
                // mlDsa87Verify takes no context, so it can agree with verifyWithContext only
                // where the context is empty.
                if (context.empty()) {
                    EXPECT_TRUE(engine.mlDsa87Verify(keys.publicKey, message, expected));
                }
            } else {
                // Entries without msg give mu directly. It takes the place of message and context,
                // so neither is passed to signMu or verifyMu.
                const Bytes mu = hexField(test, "mu");
                EXPECT_EQ(engine.signMu(keys.secretKey, mu, rnd), expected);
                EXPECT_TRUE(engine.verifyMu(keys.publicKey, mu, expected));
            }
        }
    }
}

TEST_F(MlDsa87EngineTest, VerifyVectorsGiveTheirStatedResult) {
    const auto file = loadVectorFile("mldsa_87_verify_test.json");
    for (const auto& group : file["testGroups"]) {
        const Bytes key = hexField(group, "publicKey");
        for (const auto& test : group["tests"]) {
            SCOPED_TRACE("tcId " + std::to_string(test["tcId"].get<int>()) + " " +
                         test["comment"].get<std::string>());
            // Any result other than the word "valid" counts as a refusal.
            const bool expected = test["result"] == "valid";
            const Bytes message = hexField(test, "msg");
            const Bytes signature = hexField(test, "sig");
            EXPECT_EQ(engine.verifyWithContext(key, message, signature, hexField(test, "ctx")), expected);
            // An entry without ctx must get the same answer from three forms: with an empty
            // context, without a context, and from hexadecimal text. The hex form receives the
            // file's own strings, so its decoding is tested as well.
            if (!test.contains("ctx")) {
                EXPECT_EQ(engine.mlDsa87Verify(key, message, signature), expected);
                EXPECT_EQ(engine.mlDsa87VerifyHex(message, group["publicKey"].get<std::string>(),
                                                  test["sig"].get<std::string>()),
                          expected);
            }
        }
    }
}

// mlDsa87Sign takes no rnd argument, and two calls with the same key and message must still
// differ. Both results have to verify, and so must a signature over an empty message.
TEST_F(MlDsa87EngineTest, HedgedSignaturesDifferAndBothVerify) {
    const Bytes message{'p', 'r', 'o', 'o', 'f'};
    const Bytes first = engine.mlDsa87Sign(secretKey(), message);
    const Bytes second = engine.mlDsa87Sign(secretKey(), message);
    EXPECT_EQ(first.size(), MlDsa87Engine::signatureBytes);
    EXPECT_NE(first, second);
    EXPECT_TRUE(engine.mlDsa87Verify(publicKey(), message, first));
    EXPECT_TRUE(engine.mlDsa87Verify(publicKey(), message, second));
    EXPECT_TRUE(engine.mlDsa87Verify(publicKey(), {}, engine.mlDsa87Sign(secretKey(), {})));
}

TEST_F(MlDsa87EngineTest, ChangedMessageChallengeResponseOrHintFailsVerification) {
    const Bytes message(32, 0xab);
    const Bytes signature = engine.signWithRandomness(secretKey(), message, {}, zeroRnd);
    ASSERT_TRUE(engine.mlDsa87Verify(publicKey(), message, signature));
    struct Case {
        const char* name;
        bool inMessage;
        std::size_t position;
    };
    // The last 83 bytes are the hint section, 75 positions and 8 totals. Before it come the 64
    // challenge bytes at 0 to 63 and then the response, so firstHint - 1 is the last response
    // byte.
    const std::size_t firstHint = MlDsa87Engine::signatureBytes - 83;
    const Case cases[] = {
        {"message byte", true, 5},
        {"challenge first byte", false, 0},
        {"challenge last byte", false, 63},
        {"response first byte", false, 64},
        {"response last byte", false, firstHint - 1},
        {"hint position", false, firstHint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case keep the changes from adding up, so a refusal is due to the
        // single flipped bit.
        Bytes changedMessage = message;
        Bytes changedSignature = signature;
        (c.inMessage ? changedMessage : changedSignature)[c.position] ^= 0x01;
        EXPECT_FALSE(engine.mlDsa87Verify(publicKey(), changedMessage, changedSignature));
    }
}

TEST_F(MlDsa87EngineTest, MalformedHintSectionsGiveFalse) {
    const Bytes message{1, 2, 3};
    const Bytes signature = engine.signWithRandomness(secretKey(), message, {}, zeroRnd);
    const std::size_t firstHint = MlDsa87Engine::signatureBytes - 83;
    // The repeating and swapping edits need a polynomial with two hints. Seed, message and rnd are
    // all fixed, so this holds or fails the same way on each run; after changing one of them, look
    // here first.
    ASSERT_GE(quorvantis::identity::testing::polynomialWithTwoHints(signature.data() + firstHint), 0);
    for (const auto& mutation : quorvantis::identity::testing::hintSectionMutations()) {
        SCOPED_TRACE(mutation.name);
        Bytes changed = signature;
        mutation.apply(changed.data() + firstHint);
        EXPECT_FALSE(engine.mlDsa87Verify(publicKey(), message, changed));
    }
}

TEST_F(MlDsa87EngineTest, HexadecimalFormsOfKeyAndSignature) {
    const Bytes message{'h', 'e', 'x'};
    const std::string keyHex = quorvantis::identity::bytesToHex(publicKey());
    const std::string sigHex = quorvantis::identity::bytesToHex(engine.mlDsa87Sign(secretKey(), message));
    struct Case {
        const char* name;
        std::string key;
        std::string signature;
        bool expected;
    };
    // Letter case must not matter, but length and digits must. Dropping one character leaves an
    // odd number of digits, dropping two leaves well-formed text for one byte too few, and
    // replacing the first character by g keeps the length right so that only the digit is wrong.
    const Case cases[] = {
        {"lower case", keyHex, sigHex, true},
        {"upper case", upper(keyHex), upper(sigHex), true},
        {"key one character short", keyHex.substr(1), sigHex, false},
        {"key one character long", keyHex + "0", sigHex, false},
        {"key with g", "g" + keyHex.substr(1), sigHex, false},
        {"signature one byte short", keyHex, sigHex.substr(2), false},
        {"signature one byte long", keyHex, sigHex + "00", false},
        {"empty texts", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.mlDsa87VerifyHex(message, c.key, c.signature), c.expected);
    }
    EXPECT_EQ(quorvantis::identity::tryDecodeHex("0aFf"), (Bytes{0x0a, 0xff}));
    // Empty text decodes successfully to zero bytes, which differs from the refusals below. The
    // "empty texts" case above therefore has to fail on length and not on decoding.
    EXPECT_EQ(quorvantis::identity::tryDecodeHex(""), Bytes{});
    EXPECT_FALSE(quorvantis::identity::tryDecodeHex("abc"));
    EXPECT_FALSE(quorvantis::identity::tryDecodeHex("0x"));
}

TEST_F(MlDsa87EngineTest, SigningArgumentsAreChecked) {
    const Bytes message{9};
    EXPECT_EQ(errorText([&] { engine.mlDsa87KeyGen(Bytes(31)); }), "Seed must be 32 bytes");
    EXPECT_EQ(errorText([&] { engine.mlDsa87KeyGen(Bytes(33)); }), "Seed must be 32 bytes");
    EXPECT_EQ(errorText([&] { engine.signWithRandomness(secretKey(), message, {}, Bytes(31)); }),
              "rnd must be 32 bytes");
    // 256 is the first context length that is refused, as the limit is 255.
    EXPECT_EQ(errorText([&] { engine.signWithRandomness(secretKey(), message, Bytes(256), zeroRnd); }),
              "Context string must be at most 255 bytes");
    const Bytes truncated(secretKey().begin(), secretKey().end() - 1);
    EXPECT_THROW(engine.mlDsa87Sign(truncated, message), std::out_of_range);
    // The same overlong context that makes signing throw only makes verification answer false.
    EXPECT_FALSE(
        engine.verifyWithContext(publicKey(), message, engine.mlDsa87Sign(secretKey(), message), Bytes(256)));
}

// Writes a 3-bit packed s1/s2 value; polynomial 0 of s1 starts at byte 128, s2 follows s1's 7 x 96 bytes.
void setPackedEta(Bytes& secretKey, std::size_t polyOffset, int coefficient, unsigned value) {
    // Coefficient c takes bits 3c to 3c + 2, lowest bit first. For coefficient 2 and value 6 these
    // are bits 6, 7 and 8: bit 6 of byte 0 is cleared, then bit 7 of byte 0 and bit 0 of byte 1
    // are set.
    for (int bit = 0; bit < 3; ++bit) {
        const std::size_t position =
            3 * static_cast<std::size_t>(coefficient) + static_cast<std::size_t>(bit);
        std::uint8_t& byte = secretKey[polyOffset + position / 8];
        const auto mask = static_cast<std::uint8_t>(1u << (position % 8));
        byte = static_cast<std::uint8_t>((value >> bit & 1u) != 0 ? byte | mask : byte & ~mask);
    }
}

// Each signing form must refuse a bad secret key with the same text, which names the vector and
// polynomial at fault. The last case keeps a legal extreme value to show that the range check is
// not too strict.
TEST_F(MlDsa87EngineTest, MalformedSecretKeysAreRefusedByEverySigningForm) {
    constexpr std::size_t s1 = 128;
    // A polynomial has 256 coefficients of 3 bits, which is 96 bytes, so s2 starts at 128 + 672 =
    // 800.
    constexpr std::size_t s2 = s1 + 7 * 96;
    const auto changed = [&](std::size_t polyOffset, int coefficient, unsigned value) {
        Bytes key = secretKey();
        setPackedEta(key, polyOffset, coefficient, value);
        return key;
    };
    Bytes longer = secretKey();
    longer.push_back(0);
    struct Case {
        const char* name;
        Bytes key;
        std::string error;
    };
    // A packed value v stands for the coefficient 2 - v, so 4 gives -2, the lowest legal one, and
    // 5, 6 and 7 give -3, -4 and -5. Coefficient 255 fills the top three bits of byte 95, the last
    // byte of its polynomial.
    const Case cases[] = {
        {"one byte short", Bytes(secretKey().begin(), secretKey().end() - 1), "Secret key too short: 4895"},
        {"one byte long", longer, "Secret key too long: 4897"},
        {"s1 coefficient -3", changed(s1, 0, 5), "Secret key s1 coefficient out of range: polynomial 0"},
        {"s1 coefficient -4 across a byte boundary", changed(s1 + 3 * 96, 2, 6),
         "Secret key s1 coefficient out of range: polynomial 3"},
        {"s2 coefficient -5 at the very end", changed(s2 + 7 * 96, 255, 7),
         "Secret key s2 coefficient out of range: polynomial 7"},
        {"s2 coefficient -3", changed(s2, 100, 5), "Secret key s2 coefficient out of range: polynomial 0"},
        {"s1 coefficient -2 is in range", changed(s1 + 6 * 96, 9, 4), "no error"},
    };
    const Bytes message{7, 7};
    const Bytes mu(64, 0x33);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorText([&] { engine.mlDsa87Sign(c.key, message); }), c.error);
        EXPECT_EQ(errorText([&] { engine.signWithRandomness(c.key, message, {}, zeroRnd); }), c.error);
        EXPECT_EQ(errorText([&] { engine.signMu(c.key, mu, zeroRnd); }), c.error);
        if (c.error != "no error") {
            // errorText compares only the text, so the exception type is checked separately.
            EXPECT_THROW(engine.mlDsa87Sign(c.key, message), std::out_of_range);
        }
    }
}

TEST_F(MlDsa87EngineTest, KeysAndSignaturesOfAnyOtherLengthGiveFalse) {
    const Bytes message{'l', 'e', 'n'};
    const Bytes signature = engine.signWithRandomness(secretKey(), message, {}, zeroRnd);
    // The unchanged pair must verify first; otherwise the refusals below would prove nothing about
    // length.
    ASSERT_TRUE(engine.mlDsa87Verify(publicKey(), message, signature));
    const Bytes mu(64, 0x44);
    const Bytes muSignature = engine.signMu(secretKey(), mu, zeroRnd);
    ASSERT_TRUE(engine.verifyMu(publicKey(), mu, muSignature));
    // The vector comes in by value, so the caller's bytes stay as they are. A delta of 1 appends a
    // zero byte and -1 drops the last byte.
    const auto resized = [](Bytes bytes, long delta) {
        bytes.resize(static_cast<std::size_t>(static_cast<long>(bytes.size()) + delta));
        return bytes;
    };
    for (const long delta : {-1L, 1L}) {
        SCOPED_TRACE(delta);
        const Bytes key = resized(publicKey(), delta);
        EXPECT_FALSE(engine.mlDsa87Verify(key, message, signature));
        EXPECT_FALSE(engine.verifyMu(key, mu, muSignature));
        EXPECT_FALSE(engine.mlDsa87Verify(publicKey(), message, resized(signature, delta)));
        EXPECT_FALSE(engine.verifyMu(publicKey(), mu, resized(muSignature, delta)));
        // bytesToHex writes whole bytes, so these texts are well-formed and only the decoded
        // length can be the reason for refusal.
        EXPECT_FALSE(engine.mlDsa87VerifyHex(message, quorvantis::identity::bytesToHex(key),
                                             quorvantis::identity::bytesToHex(signature)));
        EXPECT_FALSE(engine.mlDsa87VerifyHex(message, quorvantis::identity::bytesToHex(publicKey()),
                                             quorvantis::identity::bytesToHex(resized(signature, delta))));
    }
}

} // namespace QV_UNIT_ID
} // namespace
