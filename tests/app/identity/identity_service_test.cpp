/*
 * Checks recovery phrases from the word coding up to the stored value. The coding is compared with
 * known pairs of entropy and words, then the service's normalising and validation are tried on
 * good and bad phrases, and last its saving and reading run over an in-memory store. Saving is
 * asynchronous, so awaitTask runs it to its end and lets its exception through to the test. Each
 * storage test makes its own store, so no phrase carries over from one to another.
 */
#include "../../support/await_task.h"
#include "../../support/in_memory_secure_box_store.h"
#include "../../support/qt_printers.h"
#include "identity/crypto/bip39.h"
#include "identity/services/identity_service.h"

#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

using quorvantis::identity::Bip39;
using quorvantis::identity::IdentityService;
using quorvantis::testing::awaitTask;
using quorvantis::testing::InMemorySecureBoxStore;

namespace {
namespace QV_UNIT_ID {

// Already in normal form, so it serves both as input and as the expected result of normalising. It
// is also the second entry of kVectors.
const QString kTwelve =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
const QString kTwentyFour = QStringLiteral("legal winner thank year wave sausage worth useful legal winner "
                                           "thank year wave sausage worth useful legal "
                                           "winner thank year wave sausage worth title");

// Published BIP-39 English vectors: entropy and its mnemonic.
struct Vector {
    const char* entropyHex;
    const char* mnemonic;
};
// The entropy length sets the word count, with one checksum bit for every 32 bits and 11 bits to a
// word: 16 bytes give (128 + 4) / 11 = 12 words, 24 bytes give 18 and 32 bytes give 24. The order
// matters, because the validation test takes its eighteen-word phrase from index 5.
const Vector kVectors[] = {
    {"00000000000000000000000000000000",
     "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"},
    {"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
     "legal winner thank year wave sausage worth useful legal winner thank yellow"},
    {"80808080808080808080808080808080",
     "letter advice cage absurd amount doctor acoustic avoid letter advice cage above"},
    {"ffffffffffffffffffffffffffffffff", "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong"},
    {"9e885d952ad362caeb4efe34a8e91bd2",
     "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic"},
    {"000000000000000000000000000000000000000000000000",
     "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
     "abandon "
     "abandon abandon abandon abandon agent"},
    {"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
     "legal winner thank year wave sausage worth useful legal winner thank year wave sausage worth useful "
     "legal "
     "winner thank year wave sausage worth title"},
    {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
     "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo vote"},
};

TEST(Bip39, MatchesThePublishedVectorsBothWays) {
    // A word stands for 11 bits, hence 2 to the power of 11 entries. With a list of another size
    // the comparisons below would mean nothing, so the test stops here.
    ASSERT_EQ(Bip39::wordList().size(), 2048);
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.mnemonic);
        const QByteArray entropy = QByteArray::fromHex(v.entropyHex);
        EXPECT_EQ(Bip39::entropyToMnemonic(entropy), QString::fromLatin1(v.mnemonic));
        // Decoding has to give back the exact bytes, including the all-zero entropies, whose
        // length must survive as well.
        EXPECT_EQ(Bip39::mnemonicToEntropy(QString::fromLatin1(v.mnemonic)), entropy);
    }
}

TEST(Bip39, GeneratesDistinctValidTwelveWordPhrases) {
    QSet<QString> seen;
    // Twelve words carry 128 random bits, so two equal phrases among 200 are practically
    // impossible, and a smaller set at the end would point to a generator that repeats itself.
    for (int i = 0; i < 200; ++i) {
        const QString phrase = IdentityService::generateMnemonic();
        EXPECT_EQ(phrase.split(u' ').size(), 12);
        // A generated phrase must already be in normal form, so that what is shown to the user and
        // what is saved are the same text.
        EXPECT_EQ(IdentityService::normaliseMnemonic(phrase), phrase);
        EXPECT_TRUE(IdentityService::validateMnemonic(phrase)) << phrase.toStdString();
        seen.insert(phrase);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(IdentityService, NormalFormIsTrimmedLowerCaseWithSingleBlanks) {
    // The input mixes tabs, line ends, doubled blanks and capitals. Each run of white space
    // becomes one blank, and runs at either end vanish.
    EXPECT_EQ(IdentityService::normaliseMnemonic(QStringLiteral(
                  "  Legal\tWINNER \n thank  year\r\nwave sausage worth useful legal winner thank "
                  "Yellow \t")),
              kTwelve);
    // Nothing but white space leaves an empty phrase, not a single blank.
    EXPECT_EQ(IdentityService::normaliseMnemonic(QStringLiteral(" \t\n")), QString());
}

TEST(IdentityService, ValidatesWordCountWordsAndChecksum) {
    // The near misses below are built from the first eleven words, so that each differs from a
    // valid phrase in one respect.
    QStringList words = kTwelve.split(u' ');
    struct Case {
        const char* name;
        QString phrase;
        bool valid;
    };
    // In wrong_checksum the last word is a listed one, so only the checksum can refuse it: that
    // word holds the last 7 entropy bits and the 4 checksum bits. Twenty-seven words are a
    // multiple of three, yet more than the 24 of the longest valid phrase.
    const Case cases[] = {
        {"twelve", kTwelve, true},
        {"twenty_four", kTwentyFour, true},
        {"eighteen", QString::fromLatin1(kVectors[5].mnemonic), true},
        {"messy_twelve",
         QStringLiteral("\tLEGAL winner\nthank year wave sausage worth useful legal winner thank "
                        "yellow  "),
         true},
        {"empty", QString(), false},
        {"blank", QStringLiteral("   \t "), false},
        {"eleven", words.mid(0, 11).join(u' '), false},
        {"thirteen", kTwelve + QStringLiteral(" legal"), false},
        {"unlisted_word", words.mid(0, 11).join(u' ') + QStringLiteral(" yellowish"), false},
        {"wrong_checksum", words.mid(0, 11).join(u' ') + QStringLiteral(" year"), false},
        {"twenty_seven", kTwentyFour + QStringLiteral(" legal winner thank"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IdentityService::validateMnemonic(c.phrase), c.valid);
    }
    // The decoder itself expects the normal form.
    EXPECT_FALSE(IdentityService::isValidBip39(kTwelve.toUpper()));
}

TEST(IdentityService, SavesTheNormalFormOfAValidPhrase) {
    InMemorySecureBoxStore store;
    IdentityService service(store);
    // With no entry in the store the phrase is nullopt, which differs from an entry that holds an
    // empty text.
    EXPECT_EQ(service.readUserMnemonic(), std::nullopt);
    EXPECT_FALSE(service.hasValidMnemonic());

    // Capitals, tabs and leading blanks go in. The store is then read directly, past the service,
    // to show that the normal form was written and not merely produced on reading.
    awaitTask(service.saveUserMnemonic(QStringLiteral("  ") + kTwelve.toUpper().replace(u' ', u'\t')));
    EXPECT_EQ(store.value(QStringLiteral("user_mnemonic")), kTwelve);
    EXPECT_TRUE(service.hasValidMnemonic());

    // A second save replaces the first phrase, and the longer length is accepted too.
    awaitTask(service.saveUserMnemonic(kTwentyFour));
    EXPECT_EQ(service.readUserMnemonic(), kTwentyFour);
}

TEST(IdentityService, RefusesAnInvalidPhraseAndKeepsTheStoredOne) {
    InMemorySecureBoxStore store;
    store.seed(QStringLiteral("user_mnemonic"), kTwelve);
    IdentityService service(store);
    // An empty phrase, a blank one and one with thirteen words are all refused before anything is
    // written, so the phrase seeded earlier must still be there after each attempt.
    for (const QString& phrase : {QString(), QStringLiteral("  "), kTwelve + QStringLiteral(" legal")}) {
        SCOPED_TRACE(phrase.toStdString());
        try {
            awaitTask(service.saveUserMnemonic(phrase));
            // Reached only when no exception came. The try block is used because the text of the
            // exception is checked as well as its type.
            ADD_FAILURE() << "saved an invalid phrase";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid BIP-39 mnemonic phrase");
        }
        EXPECT_EQ(store.value(QStringLiteral("user_mnemonic")), kTwelve);
    }
}

TEST(IdentityService, StoredTextIsReadAsStoredAndJudgedByValidity) {
    InMemorySecureBoxStore store;
    IdentityService service(store);
    struct Case {
        const char* name;
        QString stored;
        bool valid;
    };
    // The texts are seeded past the service, so they need not be valid. Reading returns them
    // unchanged, the empty one included, while the validity check normalises first and so accepts
    // the phrase in capitals with a leading blank.
    const Case cases[] = {
        {"empty", QString(), false},
        {"garbage", QStringLiteral("not a phrase"), false},
        {"unnormalised_valid", QStringLiteral(" ") + kTwelve.toUpper(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.seed(QStringLiteral("user_mnemonic"), c.stored);
        EXPECT_EQ(service.readUserMnemonic(), c.stored);
        EXPECT_EQ(service.hasValidMnemonic(), c.valid);
    }
}

TEST(IdentityService, AFailedWriteReachesTheCaller) {
    InMemorySecureBoxStore store;
    store.failWrites = true;
    IdentityService service(store);
    // The phrase is valid, so the exception can only come from the write. A refusal would be an
    // invalid_argument, which is not a runtime_error and would not pass here.
    EXPECT_THROW(awaitTask(service.saveUserMnemonic(kTwelve)), std::runtime_error);
}

} // namespace QV_UNIT_ID
} // namespace
