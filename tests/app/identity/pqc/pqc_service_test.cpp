/*
 * Checks PqcService from phrase to seed, key pair, signature and verification. Seeds are compared
 * with a separate HKDF computation made directly with OpenSSL, and key pairs with what
 * MlDsa87Engine generates from that seed. The derivations are coroutines, which await runs to
 * their end for a plain test body. Verification cases go through one table type that pairs an
 * algorithm identifier with a key and signature as text, covering both ML-DSA-87 and the older
 * format, whose signatures come from a vector file.
 */
#include "../../../support/wait_until.h"
#include "hex_codec.h"
#include "pqc_service.h"
#include "vector_file.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <optional>
#include <span>

namespace {
namespace QV_UNIT_ID {

using quorvantis::identity::PqcKeyPair;
using quorvantis::identity::PqcService;
using quorvantis::testing::waitUntil;

// Already in lower case with single spaces, so its UTF-8 bytes can go to independentHkdf without
// normalising.
const QString phrase = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse "
                                      "access accident");

template <typename T> T await(QCoro::Task<T> task) {
    std::optional<T> result;
    // The coroutine reaches its captures through this lambda object, so the lambda must outlive
    // it. Calling a temporary lambda would leave the captures dangling after the first suspension.
    auto runner = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
    };
    auto started = runner();
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000));
    return std::move(*result);
}

// Computes the expected seed without going through the service: HKDF with SHA-256, a fixed salt
// and info, and 32 bytes of output. Salt and info are part of the result, so changing either in
// the service changes the keys of every phrase and must fail here.
QByteArray independentHkdf(const QByteArray& keyMaterial) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
    const QByteArray salt("MorvaKilde");
    const QByteArray info("quorvantis/pqc/ml-dsa-87/v1");
    QByteArray out(32, '\0');
    // Passed by pointer: on entry it tells OpenSSL how much room out has, and on return it holds
    // the number of bytes written.
    std::size_t length = 32;
    EXPECT_EQ(EVP_PKEY_derive_init(context), 1);
    EXPECT_EQ(EVP_PKEY_CTX_set_hkdf_md(context, EVP_sha256()), 1);
    EXPECT_EQ(EVP_PKEY_CTX_set1_hkdf_salt(context, reinterpret_cast<const unsigned char*>(salt.data()),
                                          salt.size()),
              1);
    EXPECT_EQ(EVP_PKEY_CTX_set1_hkdf_key(context, reinterpret_cast<const unsigned char*>(keyMaterial.data()),
                                         keyMaterial.size()),
              1);
    EXPECT_EQ(EVP_PKEY_CTX_add1_hkdf_info(context, reinterpret_cast<const unsigned char*>(info.data()),
                                          info.size()),
              1);
    EXPECT_EQ(EVP_PKEY_derive(context, reinterpret_cast<unsigned char*>(out.data()), &length), 1);
    EVP_PKEY_CTX_free(context);
    return out;
}

std::vector<std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

struct VerifyCase {
    const char* name;
    // An absent identifier and an empty one are different inputs, so both can be written in a
    // table.
    std::optional<QString> algorithm;
    QString key;
    QString signature;
    bool expected;
};

void expectVerification(const PqcService& service, const QByteArray& message,
                        std::span<const VerifyCase> cases) {
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(service.verifyPqcSignature(c.algorithm, message, c.key, c.signature), c.expected);
    }
}

// A public key and a signature as hexadecimal texts, and the message signed.
struct SignedVector {
    QString key;
    QString signature;
    QByteArray message;
};

// Key and signature stay as hexadecimal text because the service takes them that way, while the
// message is decoded to the raw bytes that were signed.
SignedVector signedVector(std::size_t index) {
    const auto entry =
        quorvantis::identity::testing::loadVectorFile("dilithium5_round3_verify.json").at(index);
    return {QString::fromStdString(entry["pk"].get<std::string>()),
            QString::fromStdString(entry["sig"].get<std::string>()),
            QByteArray::fromHex(QByteArray::fromStdString(entry["msg"].get<std::string>()))};
}

// Deriving the pair once for the suite avoids repeating the work in each test. It also serves as
// the reference that later derivations of the same phrase are compared with.
class PqcServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pair = new PqcKeyPair(await(PqcService{}.derivePqcKeyPair(phrase))); }
    static void TearDownTestSuite() {
        delete s_pair;
        s_pair = nullptr;
    }
    const PqcKeyPair& pair() const { return *s_pair; }

    PqcService service;
    inline static PqcKeyPair* s_pair = nullptr;
};

TEST_F(PqcServiceTest, SeedIsHkdfOfTheNormalisedPhrase) {
    const QByteArray seed = await(service.deriveIdentitySeed(phrase));
    EXPECT_EQ(seed, independentHkdf(phrase.toUtf8()));
    // Normalising trims both ends, lowers the letters, accented ones included, and turns a run of
    // white space into one space. The no-break space followed by a plain space therefore ends up
    // as a single space.
    EXPECT_EQ(await(service.deriveIdentitySeed(QStringLiteral("  Zoë\u00a0 ÉTÉ\t\n"))),
              independentHkdf(QStringLiteral("zoë été").toUtf8()));
    // An empty phrase is not refused and still gives a seed of full length.
    EXPECT_EQ(await(service.deriveIdentitySeed(QString())).size(), 32);
}

TEST_F(PqcServiceTest, SpellingsOfOnePhraseGiveOneKeyPair) {
    const QString spelled =
        QStringLiteral("\n  ABANDON ability\tAble about  above absent\r\nabsorb abstract absurd "
                       "abuse access   Accident  ");
    const PqcKeyPair other = await(service.derivePqcKeyPair(spelled));
    EXPECT_EQ(other.publicKey, pair().publicKey);
    EXPECT_EQ(other.secretKey, pair().secretKey);
    EXPECT_EQ(pair().algorithm, QStringLiteral("ML-DSA-87"));
    // The public key is lower-case hexadecimal text, two digits for each of 2592 bytes, while the
    // secret key is kept as 4896 raw bytes.
    EXPECT_EQ(pair().publicKey.size(), 5184);
    EXPECT_EQ(pair().publicKey, pair().publicKey.toLower());
    EXPECT_EQ(pair().secretKey.size(), 4896u);

    // Ties the two halves together: the service's key pair must be exactly what the engine makes
    // from the HKDF seed, with no further step between.
    const auto seed = bytesOf(independentHkdf(phrase.toUtf8()));
    const auto keys = quorvantis::identity::MlDsa87Engine{}.mlDsa87KeyGen(seed);
    EXPECT_EQ(pair().publicKey.toStdString(), quorvantis::identity::bytesToHex(keys.publicKey));
}

TEST_F(PqcServiceTest, KeyGenerationLeavesTheCallingThread) {
    // Every worker is held busy, so only a derivation on the calling thread could finish before they are let
    // go; a free worker could finish before the call returns on a loaded machine.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int workers = pool.maxThreadCount();
    // Each task holds its own reference to the semaphore, so it stays alive until the last worker
    // has finished with it.
    const auto hold = std::make_shared<QSemaphore>();
    for (int i = 0; i < workers; ++i) {
        pool.start([hold] { hold->acquire(); });
    }
    std::optional<PqcKeyPair> result;
    auto runner = [&]() -> QCoro::Task<> {
        result = co_await service.derivePqcKeyPair(phrase);
    };
    auto started = runner();
    // Must be read before the release below; afterwards a worker could finish at any moment and
    // the value would prove nothing.
    const bool finishedWhileWorkersBusy = result.has_value();
    // One permit for each blocked task. Without it the workers would stay blocked and the wait
    // below could not see the derivation finish.
    hold->release(workers);
    EXPECT_FALSE(finishedWhileWorkersBusy);
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000));
    EXPECT_EQ(result->publicKey, pair().publicKey);
}

TEST_F(PqcServiceTest, SignaturesVerifyUnderTheirAlgorithmOnly) {
    const QByteArray message =
        QByteArray::fromHex("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    const QString signature = service.signWithKeyPair(pair(), message);
    // 4627 signature bytes as two digits each.
    EXPECT_EQ(signature.size(), 9254);
    EXPECT_EQ(signature, signature.toLower());
    // Signing is randomised, so a second signature over the same message must differ.
    EXPECT_NE(service.signWithKeyPair(pair(), message), signature);

    // Identifiers must match exactly, letter case included, while hexadecimal digits may be in
    // either case. The non-ASCII key has the right number of characters, so its length alone
    // cannot be what refuses it.
    const VerifyCase cases[] = {
        {"ML-DSA-87", QStringLiteral("ML-DSA-87"), pair().publicKey, signature, true},
        {"upper-case key", QStringLiteral("ML-DSA-87"), pair().publicKey.toUpper(), signature, true},
        {"upper-case signature", QStringLiteral("ML-DSA-87"), pair().publicKey, signature.toUpper(), true},
        {"lower-case identifier", QStringLiteral("ml-dsa-87"), pair().publicKey, signature, false},
        {"other parameter set", QStringLiteral("ML-DSA-65"), pair().publicKey, signature, false},
        {"older format", QStringLiteral("Crystals-Dilithium-5"), pair().publicKey, signature, false},
        {"no identifier", std::nullopt, pair().publicKey, signature, false},
        {"malformed key", QStringLiteral("ML-DSA-87"), QStringLiteral("zz"), signature, false},
        {"non-ASCII key", QStringLiteral("ML-DSA-87"), QString(5184, QChar(0x00e9)), signature, false},
    };
    expectVerification(service, message, cases);
    EXPECT_FALSE(
        service.verifyPqcSignature(QStringLiteral("ML-DSA-87"), message + 'x', pair().publicKey, signature));
}

TEST_F(PqcServiceTest, OlderSignaturesVerifyWithAnEmptyOrAbsentIdentifier) {
    const auto [key, signature, message] = signedVector(1);
    // A missing or empty identifier means the older format, yet a name that is given must be
    // spelled exactly. The same signature labelled ML-DSA-87 is refused, so the label decides
    // which algorithm is tried and there is no falling back to the other.
    const VerifyCase cases[] = {
        {"named", QStringLiteral("Crystals-Dilithium-5"), key, signature, true},
        {"empty identifier", QString(), key, signature, true},
        {"absent identifier", std::nullopt, key, signature, true},
        {"upper case", QString(), key.toUpper(), signature.toUpper(), true},
        {"other letter case of the name", QStringLiteral("crystals-dilithium-5"), key, signature, false},
        {"under the new algorithm", QStringLiteral("ML-DSA-87"), key, signature, false},
        {"short key", QString(), key.left(100), signature, false},
        {"key with g", QString(), QStringLiteral("g") + key.mid(1), signature, false},
        {"signature with an odd last digit", QString(), key, signature + QStringLiteral("0"), false},
        {"signature text not hexadecimal", QString(), key, QStringLiteral("xy") + signature.mid(2), false},
    };
    expectVerification(service, message, cases);
}

// One byte more or less of a key or signature, or a text ending in a single digit, never verifies.
TEST_F(PqcServiceTest, KeysAndSignaturesOfAnyOtherLengthGiveFalseForBothAlgorithms) {
    const QByteArray message("lengths");
    const SignedVector current{pair().publicKey, service.signWithKeyPair(pair(), message), message};
    const SignedVector older = signedVector(6);
    const std::optional<QString> names[] = {QStringLiteral("ML-DSA-87"),
                                            QStringLiteral("Crystals-Dilithium-5")};
    for (const auto& name : names) {
        SCOPED_TRACE(name->toStdString());
        // Both operands are const objects of this test, so the reference binds to one of them
        // without a copy.
        const auto& [k, s, m] = name == QStringLiteral("ML-DSA-87") ? current : older;
        // Two digits make one byte, so chopped(2) and an added "00" stay well-formed but have the
        // wrong length. A single added "0" leaves the genuine bytes intact in front, so a decoder
        // that ignored the odd digit would wrongly accept it. The first case shows that the
        // unchanged texts do verify.
        const VerifyCase cases[] = {
            {"as made", name, k, s, true},
            {"key one byte short", name, k.chopped(2), s, false},
            {"key one byte long", name, k + QStringLiteral("00"), s, false},
            {"key with a final single digit", name, k + QStringLiteral("0"), s, false},
            {"key without its last digit", name, k.chopped(1), s, false},
            {"signature one byte short", name, k, s.chopped(2), false},
            {"signature one byte long", name, k, s + QStringLiteral("00"), false},
            {"signature with a final single digit", name, k, s + QStringLiteral("0"), false},
            {"signature without its last digit", name, k, s.chopped(1), false},
        };
        expectVerification(service, m, cases);
    }
}

} // namespace QV_UNIT_ID
} // namespace
