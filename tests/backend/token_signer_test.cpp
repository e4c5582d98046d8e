/*
 * Tests the signing and checking of HS256 tokens, the life of the key file behind them, and the
 * strict base64url coding they rely on. The fixture gives each test a fresh directory holding a
 * known key, the token vectors made for that key, and a clock the test can move. Signers are built
 * on that directory and clock, so a token's fate depends on the key found there, the audience
 * asked for and the time the clock shows.
 */
#include "core/token_signer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using quorvantis::backend::BackendClock;
using quorvantis::backend::TokenSigner;

namespace {
namespace QV_UNIT_ID {

class TokenSignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps concurrent runs apart, which matters because TearDown deletes
        // the whole directory.
        dir = std::filesystem::temp_directory_path() /
              ("qv-signer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               TokenSigner::randomHex(4));
        std::filesystem::create_directories(dir);
        // The key must be in place before a test builds its signer on dir; with another key the
        // fixed vectors would not verify.
        std::filesystem::copy_file(std::filesystem::path(QV_SOURCE_DIR) / "tests/data/backend/signing.key",
                                   dir / "signing.key");
        std::ifstream in(std::filesystem::path(QV_SOURCE_DIR) / "tests/data/backend/jwt_hs256.json");
        vectors = nlohmann::json::parse(in);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    nlohmann::json vectors;
    BackendClock clock;
};

TEST_F(TokenSignerTest, AcceptsTheFixedVectorAndRefusesItsVariants) {
    const TokenSigner signer(dir, clock);
    const auto claims = signer.verify(vectors["valid"], vectors["audience"]);
    ASSERT_TRUE(claims);
    EXPECT_EQ((*claims)["sub"], vectors["subject"]);

    std::string tampered = vectors["valid"];
    // Changes the last character but one because all six of its bits belong to the signature. The
    // final character has two spare bits, which the next case uses.
    tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';
    // The same signature bytes with one of the two unused bits of its last character set.
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string respelled = vectors["valid"];
    // A 32-byte signature takes 43 characters, 258 bits for 256. Flipping the lowest bit of the
    // last one, as from A (0) to B (1), leaves the decoded bytes alone, so only a check of the
    // spelling can refuse it.
    respelled.back() = kAlphabet[kAlphabet.find(respelled.back()) ^ 1];
    const struct {
        const char* name;
        std::string token;
        std::string audience;
    } refused[] = {
        {"expired", vectors["expired"], vectors["audience"]},
        {"algorithm other than HS256", vectors["wrongAlgorithm"], vectors["audience"]},
        {"tampered signature", tampered, vectors["audience"]},
        {"signature in a non-canonical spelling", respelled, vectors["audience"]},
        {"other audience", vectors["valid"], "another-audience"},
        {"not a token", "abc", vectors["audience"]},
        {"empty", "", vectors["audience"]},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(signer.verify(c.token, c.audience));
    }
}

TEST_F(TokenSignerTest, KeyMadeAtFirstStartIsKeptAndReused) {
    const auto fresh = dir / "fresh";
    std::filesystem::create_directories(fresh);
    // This signer is a temporary, gone at the end of the statement. The one that verifies below
    // can know the key only from the file.
    const std::string token = TokenSigner(fresh, clock).sign({{"aud", "a"}}, 60);
    ASSERT_TRUE(std::filesystem::exists(fresh / "signing.key"));
    EXPECT_EQ(std::filesystem::status(fresh / "signing.key").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(TokenSigner(fresh, clock).verify(token, "a"));
    // Two in-memory signers never share a key.
    EXPECT_FALSE(TokenSigner({}, clock).verify(TokenSigner({}, clock).sign({{"aud", "a"}}, 60), "a"));
}

TEST_F(TokenSignerTest, ExpiresWithTheClock) {
    const TokenSigner signer(dir, clock);
    const std::string token = signer.sign({{"aud", "a"}}, 60);
    EXPECT_TRUE(signer.verify(token, "a"));
    // One second past the 60-second lifetime. The signer was built before the move and still has
    // to see it.
    clock.advance(61);
    EXPECT_FALSE(signer.verify(token, "a"));
}

TEST(Base64Url, MatchesTheStandardVectors) {
    // RFC 4648 section 10, in the URL alphabet without padding.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
    };
    for (const auto& [bytes, text] : vectors) {
        SCOPED_TRACE(text);
        // Each pair is checked in both directions. The bytes fb ff split into 62, 63 and 60,
        // giving "-_8", and so cover the two characters in which the URL alphabet differs from the
        // standard one.
        EXPECT_EQ(TokenSigner::base64Url(bytes), text);
        EXPECT_EQ(TokenSigner::fromBase64Url(text), bytes);
    }
    EXPECT_FALSE(TokenSigner::fromBase64Url("Zm9v="));
    EXPECT_FALSE(TokenSigner::fromBase64Url("+/8"));
    // Spellings that decode to the vectors' bytes but leave unused bits set, or carry blanks.
    for (const std::string variant : {"Zh", "Zm9", "Zm9vYh", "-_9", " Zm9v", "Zm9v\n"}) {
        // "Zg" and "Zh" would both yield "f": g is 32 and h is 33, and only the top two bits of
        // the second character carry data. Accepting both would give one token several spellings.
        SCOPED_TRACE(variant);
        EXPECT_FALSE(TokenSigner::fromBase64Url(variant));
    }
}

} // namespace QV_UNIT_ID
} // namespace
