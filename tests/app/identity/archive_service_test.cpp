/*
 * Puts the archive service through encryption, header parsing, key derivation and decryption, for
 * the v2 layout with its header and for legacy files without one. Archives come from the service's
 * own writer, from stored fixtures, or from headerOf, which builds headers with a chosen field out
 * of range. decryptArchive does the whole job, with a legacy attempt when v2 fails, while
 * deriveArchiveKey and decryptArchiveBody are its two phases without that second attempt. Results
 * are also compared with libargon2 and with a Python reference, so a mistake shared by writer and
 * reader still shows.
 */
#include "../../support/await_task.h"
#include "../../support/qt_printers.h"
#include "errors/format_error.h"
#include "fixtures.h"
#include "identity/crypto/cipher_authentication_error.h"
#include "identity/services/archive_service.h"
#include "identity/services/invalid_ledger_id_error.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <argon2.h>
#include <gtest/gtest.h>
#include <optional>

using quorvantis::framework::FormatError;
using quorvantis::identity::ArchiveService;
using quorvantis::identity::CipherAuthenticationError;
using quorvantis::identity::InvalidLedgerIdError;
using quorvantis::testing::archiveFixtureManifest;
using quorvantis::testing::archiveFixturePath;
using quorvantis::testing::awaitTask;
using quorvantis::testing::readArchiveFixture;

namespace {
namespace QV_UNIT_ID {

// The three failures below share the type FormatError, so the tests compare the exact text to know
// which check was hit.
const QString kSaltMessage = QStringLiteral("En-tête d'archive v2 invalide (sel).");
const QString kBoundsMessage =
    QStringLiteral("En-tête d'archive v2 invalide (paramètres de dérivation hors bornes).");
const QString kShortMessage = QStringLiteral("Données chiffrées invalides ou corrompues.");

QByteArray plainZip() {
    return readArchiveFixture(QStringLiteral("plain.zip"));
}

// Looks the password up in the fixtures' manifest. An unknown name throws, so a misspelt file
// cannot go on with an empty password and fail for another reason.
QString fixturePassword(const QString& file) {
    for (const auto& entry : archiveFixtureManifest().value(QStringLiteral("archives")).toArray()) {
        if (entry.toObject().value(QStringLiteral("file")).toString() == file) {
            return entry.toObject().value(QStringLiteral("password")).toString();
        }
    }
    throw std::runtime_error("no such fixture");
}

// The message of the exception that fn throws, or nothing when it throws none.
template <typename Exception, typename Fn> std::optional<QString> messageOf(Fn fn) {
    // Only the expected type is caught. Another exception passes through and fails the calling
    // test, instead of being mistaken for "nothing thrown".
    try {
        fn();
    } catch (const Exception& error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

// A 13-byte header with the given fields, a salt of saltBytes bytes and body bytes after it.
struct HeaderFields {
    // The defaults make a header that is accepted as it stands, so each case changes just the
    // field it is about.
    QByteArray magic = "QRAR";
    int version = 2;
    int kdfId = 1;
    quint32 memoryKiB = 1024;
    int iterations = 1;
    int parallelism = 1;
    // The length the header declares is kept apart from the number of salt bytes really appended,
    // so that a header can promise more than the data holds.
    int saltLength = 16;
    int saltBytes = 16;
    int bodyBytes = 0;
    // A negative value keeps everything; otherwise only that many leading bytes remain.
    qsizetype truncateTo = -1;
};

// Writes the fields in file order: magic (4 bytes), version, key derivation id, memory as
// big-endian (4), iterations, parallelism and salt length, 13 bytes in all, then salt and body.
// The one-byte fields are cut to a char, so a value above 255 would lose its upper bits.
QByteArray headerOf(const HeaderFields& f) {
    QByteArray data = f.magic;
    data.append(char(f.version)).append(char(f.kdfId));
    char memory[4];
    qToBigEndian<quint32>(f.memoryKiB, memory);
    data.append(memory, 4).append(char(f.iterations)).append(char(f.parallelism)).append(char(f.saltLength));
    data += QByteArray(f.saltBytes, '\x5A') + QByteArray(f.bodyBytes, '\x11');
    return f.truncateTo < 0 ? data : data.first(f.truncateTo);
}

TEST(ArchiveV2Layout, WriterOutputIsHeaderSaltNonceTagAndCiphertext) {
    // The empty input shows that an archive without ciphertext is still complete and can be
    // opened.
    for (const QByteArray& plain : {QByteArray(), QByteArray("x"), plainZip()}) {
        SCOPED_TRACE(plain.size());
        const auto archive = awaitTask(ArchiveService::encryptArchiveV2(QStringLiteral("pw"), plain));
        // 57 is the fixed overhead: 13 bytes of header, 16 of salt, 12 of nonce and 16 of tag. The
        // ciphertext is as long as the plaintext.
        ASSERT_EQ(archive.bytes.size(), 57 + plain.size());
        EXPECT_EQ(archive.bytes.first(4), "QRAR");
        // The bytes after the magic read: version 2, key derivation 1, memory 0x4c00 = 19456 KiB,
        // 2 iterations, parallelism 1 and salt length 0x10 = 16.
        EXPECT_EQ(archive.bytes.sliced(4, 9).toHex(), "020100004c00020110");
        EXPECT_EQ(
            archive.sha256Hex,
            QString::fromLatin1(QCryptographicHash::hash(archive.bytes, QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(awaitTask(ArchiveService::decryptArchive(archive.bytes, QStringLiteral("pw"))), plain);
    }
}

TEST(ArchiveV2Layout, TwoEncryptionsOfTheSameZipDiffer) {
    const auto first = awaitTask(ArchiveService::encryptArchiveV2(QStringLiteral("pw"), plainZip()));
    const auto second = awaitTask(ArchiveService::encryptArchiveV2(QStringLiteral("pw"), plainZip()));
    // Password and content are the same, so equal bytes would mean that salt and nonce had been
    // repeated.
    EXPECT_NE(first.bytes, second.bytes);
    EXPECT_NE(first.sha256Hex, second.sha256Hex);
}

TEST(ArchiveV2Layout, BuiltHeaderCarriesTheWriterParametersAndTheSalt) {
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    // The first four bytes, 51524152, are "QRAR" in ASCII, and the last sixteen are the salt
    // unchanged.
    EXPECT_EQ(ArchiveService::buildArchiveHeaderV2(salt).toHex(),
              "51524152020100004c00020110000102030405060708090a0b0c0d0e0f");
}

// Where a header is turned away. A legacy one is no error: parsing just returns nothing. A bad
// salt makes the parser throw. Parameters out of bounds are reported by the key derivation.
enum class Outcome { legacy, saltError, boundsError, accepted };

struct HeaderCase {
    const char* name;
    HeaderFields fields;
    Outcome outcome;
};

class ArchiveHeaderBounds : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ArchiveHeaderBounds, RecognisesAndChecksTheHeader) {
    const HeaderCase& c = GetParam();
    const QByteArray data = headerOf(c.fields);
    switch (c.outcome) {
    case Outcome::legacy:
        // No value means "not v2", which leaves the data to be read as a legacy archive.
        EXPECT_FALSE(ArchiveService::parseArchiveHeaderV2(data).has_value());
        break;
    case Outcome::saltError:
        EXPECT_EQ(messageOf<FormatError>([&] { ArchiveService::parseArchiveHeaderV2(data); }), kSaltMessage);
        // The same message must also come out of the whole decryption, not one from the legacy
        // attempt.
        EXPECT_EQ(messageOf<FormatError>(
                      [&] { awaitTask(ArchiveService::decryptArchive(data, QStringLiteral("pw"))); }),
                  kSaltMessage);
        break;
    case Outcome::boundsError:
        EXPECT_EQ(messageOf<FormatError>(
                      [&] { awaitTask(ArchiveService::deriveArchiveKey(data, QStringLiteral("pw"))); }),
                  kBoundsMessage);
        break;
    case Outcome::accepted:
        // This runs the real derivation, so the case memory_262144 takes 256 MiB while it lasts.
        EXPECT_EQ(awaitTask(ArchiveService::deriveArchiveKey(data, QStringLiteral("pw"))).size(), 32);
        break;
    }
}

// Lets a table entry name only what differs from the default header. The parameter is auto because
// each lambda has a type of its own.
HeaderFields with(auto change) {
    HeaderFields fields;
    change(fields);
    return fields;
}

// Most limits are tested on both sides. Memory may be 1024 to 262144 KiB, iterations up to 10,
// parallelism up to 8, and the salt up to 64 bytes, with 15 already too short. Only key derivation
// 1 is known. Twelve bytes are one short of the fixed header, so they count as legacy despite the
// magic, whereas a full header whose salt is cut off is an error. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ArchiveHeaderBounds,
    ::testing::Values(
        HeaderCase{"twelve_bytes_with_magic", with([](auto& f) { f.truncateTo = 12; }), Outcome::legacy},
        HeaderCase{"declared_salt_missing", with([](auto& f) { f.saltBytes = 0; }), Outcome::saltError},
        HeaderCase{"other_magic", with([](auto& f) { f.magic = "QRAS"; }), Outcome::legacy},
        HeaderCase{"version_1", with([](auto& f) { f.version = 1; }), Outcome::legacy},
        HeaderCase{"version_3", with([](auto& f) { f.version = 3; }), Outcome::legacy},
        HeaderCase{"salt_15", with([](auto& f) { f.saltLength = 15, f.saltBytes = 15; }), Outcome::saltError},
        HeaderCase{"salt_65", with([](auto& f) { f.saltLength = 65, f.saltBytes = 65; }), Outcome::saltError},
        HeaderCase{"salt_longer_than_data", with([](auto& f) { f.saltLength = 20, f.saltBytes = 19; }),
                   Outcome::saltError},
        HeaderCase{"salt_64", with([](auto& f) { f.saltLength = 64, f.saltBytes = 64; }), Outcome::accepted},
        HeaderCase{"memory_1023", with([](auto& f) { f.memoryKiB = 1023; }), Outcome::boundsError},
        HeaderCase{"memory_1024", with([](auto& f) { f.memoryKiB = 1024; }), Outcome::accepted},
        HeaderCase{"memory_262144", with([](auto& f) { f.memoryKiB = 262144; }), Outcome::accepted},
        HeaderCase{"memory_262145", with([](auto& f) { f.memoryKiB = 262145; }), Outcome::boundsError},
        HeaderCase{"iterations_0", with([](auto& f) { f.iterations = 0; }), Outcome::boundsError},
        HeaderCase{"iterations_10", with([](auto& f) { f.iterations = 10; }), Outcome::accepted},
        HeaderCase{"iterations_11", with([](auto& f) { f.iterations = 11; }), Outcome::boundsError},
        HeaderCase{"parallelism_0", with([](auto& f) { f.parallelism = 0; }), Outcome::boundsError},
        HeaderCase{"parallelism_8", with([](auto& f) { f.parallelism = 8; }), Outcome::accepted},
        HeaderCase{"parallelism_9", with([](auto& f) { f.parallelism = 9; }), Outcome::boundsError},
        HeaderCase{"kdf_0", with([](auto& f) { f.kdfId = 0; }), Outcome::boundsError},
        HeaderCase{"kdf_2", with([](auto& f) { f.kdfId = 2; }), Outcome::boundsError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveHeader, ParsedFieldsComeFromTheirBytes) {
    // Four different memory bytes reveal a wrong byte order. The value is far above the limit of
    // 262144 and still parses, because the parser leaves that check to the key derivation.
    const QByteArray data = headerOf(with([](auto& f) {
        f.memoryKiB = 0x01020304, f.iterations = 7, f.parallelism = 3, f.saltLength = 20, f.saltBytes = 20,
        f.bodyBytes = 5;
    }));
    const auto header = ArchiveService::parseArchiveHeaderV2(data);
    ASSERT_TRUE(header);
    // The kept header ends with the salt, 13 + 20 = 33 bytes, and the 5 body bytes stay out of it.
    EXPECT_EQ(header->headerBytes, data.first(33));
    EXPECT_EQ(header->kdfId, 1);
    EXPECT_EQ(header->memoryKiB, 0x01020304u);
    EXPECT_EQ(header->iterations, 7);
    EXPECT_EQ(header->parallelism, 3);
    EXPECT_EQ(header->salt, QByteArray(20, '\x5A'));
}

// Too short to hold a nonce and a tag is a format error, which the screens word apart from a wrong password.
TEST(ArchiveDecryption, ShortDataFailsWithTheCorruptionMessage) {
    struct Case {
        const char* name;
        QByteArray data;
    };
    // Nonce and tag take 12 + 16 = 28 bytes, so a body of 27 is the longest that must be refused,
    // with or without a v2 header. In the last case the whole file has 29 + 27 = 56 bytes, enough
    // for a legacy reading, yet the message must be that of the v2 body.
    const Case cases[] = {
        {"legacy_of_12_bytes", headerOf(with([](auto& f) { f.truncateTo = 12; }))},
        {"legacy_of_27_bytes", QByteArray(27, '\x01')},
        {"magic_then_version_1", headerOf(with([](auto& f) { f.version = 1, f.truncateTo = 27; }))},
        // Salt length 64 with 77 bytes: the header parses, the empty body fails after the legacy attempt.
        {"salt_64_and_no_body", headerOf(with([](auto& f) { f.saltLength = 64, f.saltBytes = 64; }))},
        {"v2_body_of_27_bytes", headerOf(with([](auto& f) { f.bodyBytes = 27; }))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf<FormatError>(
                      [&] { awaitTask(ArchiveService::decryptArchive(c.data, QStringLiteral("pw"))); }),
                  kShortMessage);
    }
}

TEST(ArchiveDecryption, WrongPasswordOnV2ReportsTheV2Failure) {
    const auto archive = awaitTask(ArchiveService::encryptArchiveV2(QStringLiteral("right"), plainZip()));
    // A wrong password has its own exception type, which is not the FormatError of damaged data.
    EXPECT_THROW(awaitTask(ArchiveService::decryptArchive(archive.bytes, QStringLiteral("wrong"))),
                 CipherAuthenticationError);
    // The first failure wins over the legacy attempt's: here the v2 one is a format error.
    QByteArray outOfBounds = archive.bytes;
    // Offset 10 holds the iterations, after magic, version, key derivation id and four memory
    // bytes; 11 is one above the limit.
    outOfBounds[10] = 11;
    EXPECT_EQ(messageOf<FormatError>(
                  [&] { awaitTask(ArchiveService::decryptArchive(outOfBounds, QStringLiteral("right"))); }),
              kBoundsMessage);
}

TEST(ArchiveDecryption, AnyAlteredByteFailsTheTag) {
    const auto archive = awaitTask(ArchiveService::encryptArchiveV2(QStringLiteral("pw"), plainZip()));
    // A salt byte, a nonce byte, a tag byte and a ciphertext byte.
    for (qsizetype offset : {qsizetype(20), qsizetype(30), qsizetype(45), archive.bytes.size() - 1}) {
        SCOPED_TRACE(offset);
        QByteArray altered = archive.bytes;
        // One flipped bit has to be enough. In a v2 archive the salt fills bytes 13 to 28, the
        // nonce 29 to 40, the tag 41 to 56, and the ciphertext starts at 57. A changed salt leads
        // to another key, so it too ends as a failed tag.
        altered[offset] = char(altered[offset] ^ 0x01);
        EXPECT_THROW(awaitTask(ArchiveService::decryptArchive(altered, QStringLiteral("pw"))),
                     CipherAuthenticationError);
    }
}

TEST(ArchiveDecryption, ReadsTheIndependentFixtures) {
    for (const char* file : {"v2.bin", "legacy.bin", "legacy_with_v2_magic.bin"}) {
        SCOPED_TRACE(file);
        const QByteArray data = readArchiveFixture(QString::fromLatin1(file));
        // All three files hold the same zip. The last is a legacy one whose first bytes pass for a
        // v2 header, so it opens only through the second attempt.
        EXPECT_EQ(awaitTask(ArchiveService::decryptArchive(data, fixturePassword(QString::fromLatin1(file)))),
                  plainZip());
    }
}

TEST(ArchiveDecryption, LegacyLookingLikeV2NeedsTheFallback) {
    const QByteArray data = readArchiveFixture(QStringLiteral("legacy_with_v2_magic.bin"));
    // Makes sure the fixture really is taken for v2; otherwise the failure expected below would
    // prove nothing about the fallback. Which of the two phases throws is left open.
    ASSERT_TRUE(ArchiveService::parseArchiveHeaderV2(data).has_value());
    // Without the fallback the two phases alone fail on it.
    EXPECT_ANY_THROW({
        const QByteArray key = awaitTask(ArchiveService::deriveArchiveKey(data, QStringLiteral("légende")));
        awaitTask(ArchiveService::decryptArchiveBody(key, data));
    });
}

TEST(ArchiveDecryption, TwoPhasesOpenV2AndLegacyFiles) {
    for (const char* file : {"v2.bin", "legacy.bin"}) {
        SCOPED_TRACE(file);
        const QByteArray data = readArchiveFixture(QString::fromLatin1(file));
        // The key derivation looks at the archive itself to tell v2 from legacy, so both phases
        // must be given the same data.
        const QByteArray key =
            awaitTask(ArchiveService::deriveArchiveKey(data, fixturePassword(QString::fromLatin1(file))));
        EXPECT_EQ(awaitTask(ArchiveService::decryptArchiveBody(key, data)), plainZip());
        // Decrypted where it lies: a shared archive is left as it was, one handed over holds the plaintext
        // in its own buffer, right after nonce and tag.
        EXPECT_EQ(data, readArchiveFixture(QString::fromLatin1(file)));
        // Read afresh, so that no other QByteArray shares the buffer. With a second owner, writing
        // would copy the bytes first and the plaintext would lie elsewhere.
        QByteArray handedOver = readArchiveFixture(QString::fromLatin1(file));
        // Counted from the end, which suits both layouts, as the ciphertext comes last and is as
        // long as the plaintext. constData does not detach, and the address has to be taken before
        // the move leaves handedOver without its buffer.
        const char* bodyStart = handedOver.constData() + handedOver.size() - plainZip().size();
        const QByteArray plain = awaitTask(ArchiveService::decryptArchiveBody(key, std::move(handedOver)));
        EXPECT_EQ(plain, plainZip());
        // Compares addresses, not contents: the result must point into the buffer that was handed
        // over.
        EXPECT_EQ(plain.constData(), bodyStart);
    }
}

TEST(ArchiveDecryption, LegacyWithWrongPasswordFailsAuthentication) {
    EXPECT_THROW(awaitTask(ArchiveService::decryptArchive(readArchiveFixture(QStringLiteral("legacy.bin")),
                                                          QStringLiteral("legende"))),
                 CipherAuthenticationError);
}

TEST(ArchivePassword, IsTakenAsTypedInUtf8) {
    const QByteArray data = readArchiveFixture(QStringLiteral("v2.bin"));
    const QString password = fixturePassword(QStringLiteral("v2.bin"));
    // The first wrong password below only differs from the right one by this blank, so the fixture
    // has to have it.
    ASSERT_TRUE(password.endsWith(u' '));
    struct Case {
        const char* name;
        QString password;
    };
    // Each variant would open the archive if the service trimmed or normalised what was typed. The
    // decomposed form looks the same on screen, but writes an accented letter as a base letter and
    // a combining mark, which are other bytes in UTF-8.
    const Case wrong[] = {
        {"without_trailing_blank", password.chopped(1)},
        {"decomposed_accent", password.normalized(QString::NormalizationForm_D)},
        {"trimmed_and_lower", password.trimmed().toLower()},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(awaitTask(ArchiveService::decryptArchive(data, c.password)), CipherAuthenticationError);
    }
}

TEST(ArchivePassword, KeyIsArgon2idOfTheUtf8Bytes) {
    const QByteArray salt(16, '\x42');
    unsigned char expected[32];
    // "été " spelt out in UTF-8: six bytes, with two for each é and one for the closing blank.
    // sizeof also counts the terminating zero, hence the - 1 in the call.
    const char utf8[] = "\xC3\xA9t\xC3\xA9 ";
    ASSERT_EQ(
        argon2id_hash_raw(2, 1024, 1, utf8, sizeof(utf8) - 1, salt.constData(), salt.size(), expected, 32),
        ARGON2_OK);
    // The numbers stand in the same order as for libargon2: iterations, memory in KiB,
    // parallelism.
    const QByteArray key =
        awaitTask(ArchiveService::runArgon2idInWorker(2, 1024, 1, QStringLiteral("été "), salt));
    EXPECT_EQ(key, QByteArray(reinterpret_cast<const char*>(expected), 32));
}

// The reference interpreter: python3 with argon2-cffi and cryptography, where the machine has them.
std::optional<QString> referencePython() {
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        const QString program = QStandardPaths::findExecutable(candidate);
        // A candidate is passed over only if it is neither found as an executable nor present as a
        // file.
        if (program.isEmpty() && !QFile::exists(candidate)) {
            continue;
        }
        QProcess probe;
        // Importing both modules is the whole probe: Python ends with a code other than 0 when
        // either is missing.
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import argon2, cryptography")});
        // An interpreter that does not answer within 30 seconds, crashes or lacks a module is left
        // aside for the next candidate.
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

TEST(ArchiveInteroperability, OurArchiveOpensWithTheReferenceCode) {
    const auto python = referencePython();
    if (!python) {
        // A machine without the reference code skips this test and does not fail it.
        GTEST_SKIP() << "python3 with argon2-cffi and cryptography is not installed";
    }
    // Accents, quotation marks, an apostrophe and a closing blank must all reach the key
    // derivation unchanged on both sides.
    const QString password = QStringLiteral("Mot de passe où l'on tape « ça » ");
    const auto archive = awaitTask(ArchiveService::encryptArchiveV2(password, plainZip()));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("ours.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive.bytes);
    // Closing writes out what is still buffered; the other process could otherwise read an
    // incomplete file.
    file.close();
    QProcess reference;
    // The arguments go to the process as a list without a shell, so the blanks and quotes in the
    // password need no escaping.
    reference.start(*python, {QStringLiteral(QV_ARCHIVE_REFERENCE), QStringLiteral("decrypt"),
                              file.fileName(), password});
    ASSERT_TRUE(reference.waitForFinished(60000));
    EXPECT_EQ(reference.exitCode(), 0) << reference.readAllStandardError().toStdString();
    EXPECT_EQ(reference.readAllStandardOutput(), plainZip());
}

TEST(ArchiveHelpers, DecodeBase64AcceptsOnlyPaddedStandardBase64) {
    struct Case {
        const char* name;
        QString text;
        // No value means that the text must be refused with a FormatError. An empty array is a
        // valid result, the one for empty text.
        std::optional<QByteArray> bytes;
    };
    // Refusals cover more than foreign characters. In "YQ==" the Q is 010000, whose last four bits
    // belong to no byte and must be 0; the R of "YR==" is 010001 and leaves one set. With one
    // padding sign the last two bits count, so "YWI=" passes and "YWJ=" does not. The long texts
    // put 64 characters, 48 bytes, before or after the group in question, so that a fault is also
    // found away from the end.
    const Case cases[] = {
        {"empty", QString(), QByteArray()},
        {"two_padding", QStringLiteral("YQ=="), QByteArray("a")},
        {"one_padding", QStringLiteral("YWI="), QByteArray("ab")},
        {"no_padding_needed", QStringLiteral("+/+/"), QByteArray::fromHex("fbffbf")},
        {"missing_padding", QStringLiteral("YQ"), std::nullopt},
        {"url_alphabet", QStringLiteral("-_-_"), std::nullopt},
        {"inner_padding", QStringLiteral("YQ==YQ=="), std::nullopt},
        {"white_space", QStringLiteral("YW Jj"), std::nullopt},
        {"non_ascii", QStringLiteral("YWé="), std::nullopt},
        {"three_padding", QStringLiteral("Y==="), std::nullopt},
        {"unused_bits_of_two_padding", QStringLiteral("YR=="), std::nullopt},
        {"unused_bits_of_one_padding", QStringLiteral("YWJ="), std::nullopt},
        {"whole_alphabet", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
         QByteArray::fromHex("00108310518720928b30d38f41149351559761969b71d79f8218a39259a7a29aabb2dbafc31cb3d"
                             "35db7e39ebbf3dfbf")},
        {"whole_alphabet_then_one_padding",
         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/YWI="),
         QByteArray::fromHex("00108310518720928b30d38f41149351559761969b71d79f8218a39259a7a29aabb2dbafc31cb3d"
                             "35db7e39ebbf3dfbf6162")},
        {"bad_character_in_a_middle_group",
         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
                        "!AAAABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
         std::nullopt},
        {"padding_in_a_middle_group",
         QStringLiteral("YQ==ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) {
            EXPECT_EQ(ArchiveService::decodeBase64(c.text), *c.bytes);
        } else {
            EXPECT_THROW(ArchiveService::decodeBase64(c.text), FormatError);
        }
    }
}

TEST(ArchiveHelpers, RawAddressNeedsALedgerId) {
    const QString txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    const QString gateway = QStringLiteral("http://127.0.0.1:8123/ledger");
    // The result is only the address, made of the gateway, "/raw/" and the id.
    EXPECT_EQ(ArchiveService::fetchArweaveRaw(gateway, txid), gateway + QStringLiteral("/raw/") + txid);
    // A valid id has 43 characters. Two of these have the wrong length, 42 and 44, and one is
    // empty. The other two have exactly 43, as 12 + 31 and 42 + 1, so a check of the length alone
    // would let their slashes and dots into the address.
    for (const QString& bad : {txid.chopped(1), QStringLiteral("../../admin/") + txid.left(31), txid + u'x',
                               txid.left(42) + u'/', QString()}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(ArchiveService::fetchArweaveRaw(gateway, bad), InvalidLedgerIdError);
    }
}

TEST(ArchiveHelpers, DecodeZipInWorkerGivesEntryNamesAndBytes) {
    const auto archive = awaitTask(ArchiveService::decodeZipInWorker(plainZip()));
    // This stops the test before the entries are indexed, which would go out of bounds in a
    // shorter list.
    ASSERT_EQ(archive.entries.size(), 2u);
    // The accent shows that entry names are decoded as UTF-8, and the folder stays part of the
    // name. Checking by index also fixes the order of the entries.
    EXPECT_EQ(archive.entries[0].name, QStringLiteral("files/contrat signé.txt"));
    EXPECT_EQ(archive.entries[0].bytes, QByteArray("Contrat de démonstration.\n").repeated(40));
    EXPECT_EQ(archive.entries[1].name, QStringLiteral("metadata.json"));
}

} // namespace QV_UNIT_ID
} // namespace
