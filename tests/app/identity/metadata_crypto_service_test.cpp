/*
 * Checks the key derived from a recovery phrase and the strings encrypted with it. The derivation
 * is compared with a direct call of the Argon2 library and with a key from the fixture manifest,
 * and a record from the same manifest must decrypt to its known text. Round trips, empty texts and
 * damaged records follow. The reference values hold the format in place, because a round trip
 * alone would still pass if both directions changed together.
 */
#include "../../support/await_task.h"
#include "../../support/qt_printers.h"
#include "errors/app_exception.h"
#include "fixtures.h"
#include "identity/services/metadata_crypto_service.h"

#include <QJsonObject>
#include <argon2.h>
#include <gtest/gtest.h>

using quorvantis::framework::AppException;
using quorvantis::identity::MetadataCryptoService;
using quorvantis::testing::archiveFixtureManifest;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

const QString kPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
// The one text that the caller gets for every failed decryption below, whether the key or the data
// is at fault.
const QString kFailure = QStringLiteral("Déchiffrement échoué : Clé invalide ou données corrompues.");

// One object that belongs together: the key in hexadecimal, a record encrypted with it and the
// plain text.
QJsonObject referenceString() {
    return archiveFixtureManifest().value(QStringLiteral("metadataString")).toObject();
}

QByteArray memberKey(const QString& phrase) {
    return awaitTask(MetadataCryptoService().deriveMnemonicKey(phrase));
}

TEST(MemberKey, IsArgon2idOfThePhraseWithTheMetadataSalt) {
    QByteArray salt(16, Qt::Uninitialized);
    for (int i = 0; i < 16; ++i) {
        // Each byte is its index combined with 0x5C, so the salt starts 5C, 5D and ends with 53 at
        // index 15. The array begins uninitialised and this loop fills all 16 bytes.
        salt[i] = char(i ^ 0x5C);
    }
    EXPECT_EQ(MetadataCryptoService::metadataSalt(), salt);
    const QByteArray password = kPhrase.toUtf8();
    unsigned char expected[32];
    // Three passes over 4096 KiB in one lane, with 32 bytes of output. A change to any of these
    // numbers or to the salt gives another key, and strings encrypted under the old one could no
    // longer be read.
    ASSERT_EQ(argon2id_hash_raw(3, 4096, 1, password.constData(), password.size(), salt.constData(),
                                salt.size(), expected, sizeof expected),
              ARGON2_OK);
    // The length is passed explicitly because the key is raw bytes, in which a zero byte may
    // occur.
    EXPECT_EQ(memberKey(kPhrase), QByteArray(reinterpret_cast<const char*>(expected), 32));
    EXPECT_EQ(memberKey(kPhrase).toHex(), referenceString().value(QStringLiteral("memberKeyHex")).toString());
}

TEST(MemberKey, IgnoresCaseAndSurroundingBlanks) {
    const QByteArray key = memberKey(kPhrase);
    // A phrase typed in capitals or pasted with blanks around it must open the same data. The last
    // check makes sure that the key still depends on the words.
    EXPECT_EQ(memberKey(kPhrase.toUpper()), key);
    EXPECT_EQ(memberKey(QStringLiteral("  \t") + kPhrase + QStringLiteral(" \n")), key);
    EXPECT_NE(memberKey(QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon "
                                       "abandon abandon abandon about")),
              key);
}

TEST(EncryptedString, ReadsTheReferenceRecord) {
    const QJsonObject reference = referenceString();
    // The key is taken from the manifest and not derived, so a failure here points to the record
    // format or the cipher, not to the derivation.
    EXPECT_EQ(
        awaitTask(MetadataCryptoService().decryptMetadataString(
            reference.value(QStringLiteral("encrypted")).toString(),
            QByteArray::fromHex(reference.value(QStringLiteral("memberKeyHex")).toString().toLatin1()))),
        reference.value(QStringLiteral("text")).toString());
}

TEST(EncryptedString, RoundTripsAndNeverRepeats) {
    const MetadataCryptoService service;
    const QByteArray key = memberKey(kPhrase);
    const QString text = QStringLiteral("Titre « été » 🌿");
    const QString first = awaitTask(service.encryptMetadataString(text, key));
    const QString second = awaitTask(service.encryptMetadataString(text, key));
    // Same text and same key, yet the records differ, so equal texts cannot be recognised by
    // comparing their encrypted forms.
    EXPECT_NE(first, second);
    // A record is 28 bytes longer than the UTF-8 text. This text has 16 UTF-16 units but 22 bytes,
    // so the record is 50 bytes long; counting characters would give the wrong size.
    EXPECT_EQ(QByteArray::fromBase64(first.toLatin1()).size(), 28 + text.toUtf8().size());
    EXPECT_EQ(awaitTask(service.decryptMetadataString(first, key)), text);
    EXPECT_EQ(awaitTask(service.decryptMetadataString(second, key)), text);
}

TEST(EncryptedString, EmptyTextIsTheEmptyStringWhateverTheKey) {
    const MetadataCryptoService service;
    // An empty text never reaches the cipher, so neither the empty key nor the five-byte one is
    // refused.
    EXPECT_EQ(awaitTask(service.encryptMetadataString(QString(), QByteArray())), QString());
    EXPECT_EQ(awaitTask(service.decryptMetadataString(QString(), QByteArray("short"))), QString());
    const QByteArray key = memberKey(kPhrase);
    // Encrypting no bytes one level lower does give a real record, made of the 28 extra bytes
    // alone. It also has to read as the empty text, so emptiness has two encrypted forms.
    const QString emptyRecord = awaitTask(service.encryptToBase64(QByteArray(), key));
    EXPECT_EQ(QByteArray::fromBase64(emptyRecord.toLatin1()).size(), 28);
    EXPECT_EQ(awaitTask(service.decryptMetadataString(emptyRecord, key)), QString());
}

TEST(EncryptedString, EveryDecryptionFailureGivesOneMessage) {
    const MetadataCryptoService service;
    const QByteArray key = memberKey(kPhrase);
    const QByteArray sealed = QByteArray::fromBase64(
        awaitTask(service.encryptMetadataString(QStringLiteral("secret"), key)).toLatin1());
    // Works on a copy and encodes it again, so the base64 stays well formed and only one bit of
    // the content is wrong. The record of "secret" has 28 + 6 = 34 bytes, so offset 28 is the
    // first byte of the ciphertext.
    const auto flipped = [&](int offset) {
        QByteArray bytes = sealed;
        bytes[offset] = char(bytes[offset] ^ 0x80);
        return QString::fromLatin1(bytes.toBase64());
    };
    struct Case {
        const char* name;
        QString encrypted;
        QByteArray key;
        const char* console;
    };
    // 27 bytes is one short of the smallest record and the only case that names its console text;
    // an empty text is found in any output. The malformed_utf8 record is intact and has the right
    // key, so it fails only after decryption, when its bytes prove not to be UTF-8.
    const Case cases[] = {
        {"27_bytes", QString::fromLatin1(sealed.first(27).toBase64()), key,
         "Invalid or corrupted ciphertext length."},
        {"nonce_altered", flipped(0), key, ""},
        {"tag_altered", flipped(12), key, ""},
        {"ciphertext_altered", flipped(28), key, ""},
        {"other_phrase", QString::fromLatin1(sealed.toBase64()), memberKey(QStringLiteral("zoo")), ""},
        {"not_base64", QStringLiteral("@@@@"), key, ""},
        {"malformed_utf8", awaitTask(service.encryptToBase64(QByteArray("\xC3\x28\xFF", 3), key)), key, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        // Stays empty when nothing is thrown, so a decryption that succeeds fails the comparison
        // below as well.
        std::optional<QString> message;
        try {
            awaitTask(service.decryptMetadataString(c.encrypted, c.key));
        } catch (const AppException& error) {
            message = error.message();
        }
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(message, kFailure);
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the output begins with the prefix.
        EXPECT_EQ(console.rfind("[METADATA_CRYPTO] Decryption error: ", 0), 0u) << console;
        EXPECT_NE(console.find(c.console), std::string::npos) << console;
    }
}

} // namespace QV_UNIT_ID
} // namespace
