/*
 * Checks the pure formats and rules beneath anchoring without starting a server: base64 text, the
 * request body reader, ledger ids, fingerprints, credit costs and titles, older signatures and the
 * digest a timestamp covers. Most tests walk a table of cases, with SCOPED_TRACE naming the
 * failing row. Expected values are literals where a format is fixed. The body reader is instead
 * compared with a second route, the whole parse of the same text. The credit title test is the one
 * that needs a database, and it prepares the table before the class under test sees it.
 */
#include "anchoring/anchoring_body.h"
#include "anchoring/anchoring_request.h"
#include "anchoring/credit_balances.h"
#include "anchoring/ledger_store.h"
#include "anchoring/proof_signature_verifier.h"
#include "anchoring/stamped_proof.h"
#include "anchoring/standard_base64.h"
#include "core/bounded_json.h"
#include "hex_codec.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

using quorvantis::backend::AnchoringBody;
using quorvantis::backend::AnchoringRequest;
using quorvantis::backend::CreditBalances;
using quorvantis::backend::LedgerStore;
using quorvantis::backend::ProofSignatureVerifier;
using quorvantis::backend::StampedProof;
using quorvantis::backend::StandardBase64;

namespace {
namespace QV_UNIT_ID {

TEST(StandardBase64, EncodesAndDecodesTheRfc4648Vectors) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StandardBase64::encode(c.bytes), c.text);
        EXPECT_EQ(StandardBase64::decode(c.text), std::string(c.bytes));
    }
    // The explicit length keeps the leading zero byte, at which a plain C string would end. The
    // bytes are picked to produce '+' and '/': 00 ff fe gives "AP/+", and 3e 3f gives "Pj8=".
    const std::string binary("\x00\xff\xfe\x3e\x3f", 5);
    EXPECT_EQ(StandardBase64::encode(binary), "AP/+Pj8=");
    EXPECT_EQ(StandardBase64::decode("AP/+Pj8="), binary);
}

TEST(StandardBase64, RefusesEverythingButCanonicalText) {
    // Beside wrong padding, white space and the URL alphabet's '-' and '_', two texts fail on
    // unused bits alone. In "Zh==" the 'h' is 33, binary 100001, whose last four bits belong to no
    // byte and must be zero, as they are in "Zg==". "Zm9=" fails likewise on its last two bits.
    for (const char* text : {"Zg", "Zg=", "Zg===", "Z===", "Zm9v\n", " Zm9v", "Zm=v", "Zm9-", "Zm9_",
                             "Zh==", "Zm9=", "Zm8=Zm8="}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(StandardBase64::decode(text).has_value());
    }
}

TEST(StandardBase64, DecodesALongTextPieceByPieceIntoTheSameBytes) {
    // Several pieces, the last one short and padded.
    std::string bytes(200'002, '\0');
    // The low byte of i * 131 repeats after 256 bytes, so i >> 9 shifts the pattern at each
    // 512-byte step. Neighbouring stretches then differ, and a piece that is lost, repeated or out
    // of place shows up in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 131 + (i >> 9));
    }
    const std::string text = StandardBase64::encode(bytes);
    std::string joined;
    int pieces = 0;
    EXPECT_TRUE(StandardBase64::decodeEach(text, [&](std::string_view part) {
        joined += part;
        ++pieces;
    }));
    // Guards the test itself: with a single piece, the joining would prove nothing.
    EXPECT_GT(pieces, 2);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 200,002-byte strings.
    EXPECT_TRUE(joined == bytes);
    // A wrong last quantum is refused before any piece is handed out.
    std::string leftoverBits = text;
    // 200,002 is one more than a multiple of three, so the text ends in two padding signs and the
    // character to damage is the third from the end.
    ASSERT_EQ(text.substr(text.size() - 2), "==");
    // The last byte is 0xc9, which encodes as "yQ==". 'B' is 1, binary 000001, so its four unused
    // bits are no longer zero, while the alphabet, length and padding stay valid.
    leftoverBits[leftoverBits.size() - 3] = 'B';
    pieces = 0;
    EXPECT_FALSE(StandardBase64::decodeEach(leftoverBits, [&](std::string_view) { ++pieces; }));
    // A count of zero means the end of the text is checked first, so a caller never has to undo
    // pieces of a text refused for its ending.
    EXPECT_EQ(pieces, 0);
}

// The reader takes the archive in place only for the body as clients send it; every body must read as
// the whole parse would, whichever way is taken.
TEST(AnchoringBody, ReadsEveryBodyAsParsingItWholeWould) {
    // 130 nested arrays, placed after the archive so that the depth rule must also hold for the
    // part read once the archive has been taken.
    const std::string deep = std::string(130, '[') + std::string(130, ']');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"as clients send it", R"({"fileBytesB64":"Zm9vYg==","fileHash":"ab","title":"T\u00e9"})"},
        {"archive alone", R"({"fileBytesB64":"Zm9v"})"},
        {"archive empty", R"({"fileBytesB64":"","fileHash":"ab"})"},
        {"archive last", R"({"fileHash":"ab","fileBytesB64":"Zm9v"})"},
        {"white space first", R"( {"fileBytesB64":"Zm9v"})"},
        {"escaped solidus", R"({"fileBytesB64":"AP\/+Pj8=","fileHash":"ab"})"},
        {"not base64", R"({"fileBytesB64":"pas du base64!","fileHash":"ab"})"},
        {"archive twice", R"({"fileBytesB64":"Zm9v","fileHash":"ab","fileBytesB64":"Zg=="})"},
        {"archive twice, escaped", R"({"fileBytesB64":"Zm9v","fileBytes\u004264":"Zg=="})"},
        {"archive not a text", R"({"fileBytesB64":42,"fileHash":"ab"})"},
        {"archive nested", R"({"pcap":{"fileBytesB64":"Zm9v"}})"},
        {"deeper than the limit after the archive", R"({"fileBytesB64":"Zm9v","pcap":)" + deep + "}"},
        {"truncated in the archive", R"({"fileBytesB64":"Zm9v)"},
        {"truncated after the archive", R"({"fileBytesB64":"Zm9v","fileHash":"a)"},
        {"nothing after the archive", R"({"fileBytesB64":"Zm9v")"},
        {"garbage after the object", R"({"fileBytesB64":"Zm9v"}x)"},
        {"control character in the archive", "{\"fileBytesB64\":\"Zm\x01v\"}"},
        {"an array", R"(["fileBytesB64"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = AnchoringBody::read(c.text);
        auto whole = quorvantis::backend::parseBoundedJson(c.text);
        // Text that parses but is no object, such as the array case, must be refused as well. The
        // whole parse decides what is acceptable, so the table carries no expected results.
        ASSERT_EQ(read.has_value(), whole && whole->is_object());
        if (!read) {
            continue;
        }
        const auto archive = whole->find("fileBytesB64");
        if (archive != whole->end() && archive->is_string()) {
            ASSERT_TRUE(read->archiveB64.has_value());
            EXPECT_EQ(*read->archiveB64, archive->get<std::string>());
        } else {
            EXPECT_FALSE(read->archiveB64.has_value());
        }
        auto members = read->members;
        // Dropping the archive from both sides leaves open whether the reader keeps a copy among
        // the members, for instance when its value is 42.
        members.erase("fileBytesB64");
        whole->erase("fileBytesB64");
        EXPECT_EQ(members, *whole);
    }
}

TEST(LedgerStore, TransactionIdsAreTheBase64UrlSha256OfTheDocument) {
    EXPECT_EQ(LedgerStore::txidOf("{}"), "RBNvo1WzZ4oRRq0W9-hknpT7T8If536DEMBg9hyq_4o");
    EXPECT_EQ(LedgerStore::txidOf(
                  R"({"fileHash":"abababababababababababababababababababababababababababababababab"})"),
              "WouliARuBBHDIT7vSXj8gPGhmPXkWkrGisp66wB7q9U");
    // The block hash has 64 characters, against the 43 of a transaction id, so one cannot pass for
    // the other.
    EXPECT_EQ(LedgerStore::blockHash(0), "hHRxb0-ObKrl-NdseMQv0N_iWu_p6ZBra56PPA5PmA7Huod61_CWMeXUrbcZ6xfm");
}

TEST(LedgerStore, OnlyFortyThreeBase64UrlCharactersAreTransactionIds) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {{"RBNvo1WzZ4oRRq0W9-hknpT7T8If536DEMBg9hyq_4o", true},
                 {"RBNvo1WzZ4oRRq0W9-hknpT7T8If536DEMBg9hyq_4", false},
                 {"RBNvo1WzZ4oRRq0W9-hknpT7T8If536DEMBg9hyq_4oo", false},
                 {"RBNvo1WzZ4oRRq0W9+hknpT7T8If536DEMBg9hyq_4o", false},
                 {"RBNvo1WzZ4oRRq0W9-hknpT7T8If536DEMBg9hyq/4o", false},
                 {"..%2F..%2F..%2Fetc%2Fpasswd%2F%2F%2F%2F%2F%2F", false},
                 {"", false}};
    // The valid id holds both '-' and '_'. The refused ones are a character short, a character
    // long, or use the '+' and '/' of standard base64. An id goes into request paths, hence the
    // row with an encoded path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LedgerStore::isTxid(c.text), c.valid);
    }
}

TEST(AnchoringRequest, FingerprintsAreSixtyFourLowerCaseHexDigits) {
    const std::string good(64, 'a');
    const struct {
        std::string text;
        bool valid;
    } cases[] = {{good, true},
                 {std::string(63, 'a'), false},
                 {std::string(65, 'a'), false},
                 {std::string(64, 'A'), false},
                 {std::string(63, 'a') + "g", false},
                 {std::string(62, 'a') + "/.", false}};
    // 'g' comes right after 'f', and '/' right before '0' in ASCII, so a range check that is off
    // by one at either end is caught.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AnchoringRequest::isFingerprint(c.text), c.valid);
    }
}

TEST(CreditBalances, AnchoringCostsOneCreditPerStartedThirtyMebibytes) {
    constexpr std::size_t mib = 1024 * 1024;
    const struct {
        std::size_t bytes;
        std::int64_t credits;
    } cases[] = {{0, 1}, {1, 1}, {30 * mib, 1}, {30 * mib + 1, 2}, {95 * mib, 4}};
    // An empty archive still costs one credit. Exactly 30 MiB stays at one and a single byte more
    // makes two; 95 MiB is three full shares and a started fourth.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(CreditBalances::anchoringCost(c.bytes), c.credits);
    }
}

TEST(CreditBalances, DepositsKeptBeforeTitlesWereRecordedHaveNoneAndNewOnesKeepTheirs) {
    quorvantis::backend::Database db({});
    // The table without a title column must exist before CreditBalances is constructed, so that
    // the class meets a database with an older layout and a row already in it.
    db.execute("CREATE TABLE credit_consumptions (id INTEGER PRIMARY KEY, uid TEXT NOT NULL, "
               "fingerprint TEXT NOT NULL, credits INTEGER NOT NULL, consumed_at INTEGER NOT NULL)");
    db.execute("INSERT INTO credit_consumptions (uid, fingerprint, credits, consumed_at) "
               "VALUES ('u', 'ancien', 1, 10)");
    const quorvantis::backend::BackendClock clock;
    CreditBalances credits(db, clock, 5);
    ASSERT_TRUE(credits.consume("u", "nouveau", 1, "Bail Durand"));
    ASSERT_TRUE(credits.consume("u", "sans", 1, ""));
    std::map<std::string, std::optional<std::string>> titles;
    for (const auto& consumption : credits.consumptions("u")) {
        titles[consumption.fingerprint] = consumption.title;
    }
    // Looking up a missing key with [] would insert an empty title and let the "ancien" check pass
    // by accident, so the count is asserted first.
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles["ancien"], std::nullopt);
    EXPECT_EQ(titles["nouveau"], std::optional<std::string>("Bail Durand"));
    EXPECT_EQ(titles["sans"], std::nullopt) << "an empty title is none";
}

TEST(ProofSignatureVerifier, OlderSignaturesVerifyUnderTheirIdOrNoneAndMalformedInputIsFalse) {
    std::ifstream in(std::string(QV_SHARED_DIR) + "/testvectors/dilithium5_round3_verify.json");
    ASSERT_TRUE(in);
    const auto vector = nlohmann::json::parse(in).at(1);
    const std::string publicKey = vector["pk"];
    const std::string signature = vector["sig"];
    const auto message = *quorvantis::identity::tryDecodeHex(vector["msg"].get<std::string>());
    std::string damaged = signature;
    // Replaces one hex digit with a different one, so the signature stays valid hex of the same
    // length and can fail in the verification alone.
    damaged[100] = damaged[100] == '0' ? '1' : '0';
    // An empty id stands for the older scheme, but an unknown id must not fall back to it. "zz"
    // replaces two digits to keep the key's length, while the cut key is valid hex of only 50
    // bytes.
    const struct {
        const char* name;
        std::string algorithm;
        std::string publicKey;
        std::string signature;
        bool valid;
    } cases[] = {{"named", ProofSignatureVerifier::kDilithium5, publicKey, signature, true},
                 {"no id", "", publicKey, signature, true},
                 {"taken for ML-DSA-87", ProofSignatureVerifier::kMlDsa87, publicKey, signature, false},
                 {"unknown id", "Falcon-1024", publicKey, signature, false},
                 {"damaged signature", "", publicKey, damaged, false},
                 {"key not hex", "", "zz" + publicKey.substr(2), signature, false},
                 {"key cut short", "", publicKey.substr(0, 100), signature, false},
                 {"signature not hex", "", publicKey, "xyz", false}};
    const ProofSignatureVerifier verifier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verifier.verify(c.algorithm, message, c.publicKey, c.signature), c.valid);
    }
}

// Digests worked out with Python's json.dumps(separators=(",", ":"), ensure_ascii=False) and hashlib.
TEST(StampedProof, ImprintDigestIsSha256OfTheCompactJsonOfTheTextsAsSent) {
    // The proofs are filled by position: fingerprint, algorithm, public key, signature. All four
    // are texts, so reordering the members of StampedProof would still compile and change the
    // digests. The upper-case row shows that the fingerprint is hashed as sent, not lowered first.
    const struct {
        const char* name;
        StampedProof proof;
        const char* digestHex;
    } cases[] = {
        {"current algorithm",
         {"abababababababababababababababababababababababababababababababab", "ML-DSA-87", "0a1b", "c0ffee"},
         "065ad2f7abc49c9a0a7507c5f7a8abb037910995dfd24037b4948b458df71371"},
        {"upper-case fingerprint, no algorithm",
         {"ABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABAB", "", "0a1b", "c0ffee"},
         "4ebe9bc3a2bebc6d2db8b8b811a343d33861951afecd46fcfc5be65d13c4336a"},
        {"escaped and non-ASCII texts",
         {"abababababababababababababababababababababababababababababababab", "algo \"\xc3\xa9\"\\", "", ""},
         "3b0a1029765885ff616296a4b980da9a590f8e49a1453724652b2b76f8764db4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto digest = c.proof.imprintDigest();
        EXPECT_EQ(quorvantis::identity::bytesToHex(std::vector<std::uint8_t>(digest.begin(), digest.end())),
                  c.digestHex);
    }
}

TEST(StampedProof, ReadsTheProofBackFromItsLedgerDocument) {
    const auto proof = StampedProof::fromLedgerDocument(
        R"({"fileBytesB64":"AA==","fileHash":"ab","signature":"s","publicKey":"k","pqc_algorithm":"ML-DSA-87"})");
    ASSERT_TRUE(proof);
    EXPECT_EQ(proof->fileHash, "ab");
    EXPECT_EQ(proof->pqcAlgorithm, "ML-DSA-87");
    EXPECT_EQ(proof->publicKey, "k");
    EXPECT_EQ(proof->signature, "s");
    // A ledger document without an algorithm is still a proof; the empty id it yields is the one
    // the signature verifier accepts for older signatures.
    const auto older =
        StampedProof::fromLedgerDocument(R"({"fileHash":"ab","signature":"s","publicKey":"k"})");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->pqcAlgorithm, "");
    // Refused are an empty text, a non-object, a proof without its public key, and an addendum,
    // which has a fingerprint but neither key nor signature.
    for (const char* document : {"", "[]", R"({"fileHash":"ab","signature":"s"})",
                                 R"({"type":"timestamp-addendum","txid":"t","fileHash":"ab"})"}) {
        SCOPED_TRACE(document);
        EXPECT_FALSE(StampedProof::fromLedgerDocument(document));
    }
}

} // namespace QV_UNIT_ID
} // namespace
