/*
 * Pins down the format and the failures of workspace encryption. The sealed form, in base64, is a
 * 12-byte nonce, a 16-byte tag and then the ciphertext, and the metadata cipher must be able to
 * read and write the same form. A workspace key is wrapped by encrypting its base64 text, so
 * unwrapping is a decryption followed by a decoding, and the two steps fail with different
 * exceptions.
 */
#include "../../support/await_task.h"
#include "../../support/qt_printers.h"
#include "errors/format_error.h"
#include "identity/crypto/encrypted_string.h"
#include "identity/services/metadata_crypto_service.h"
#include "workspaces/workspace_cipher.h"
#include "workspaces/workspace_decryption_exception.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using quorvantis::identity::EncryptedString;
using quorvantis::identity::MetadataCryptoService;
using quorvantis::testing::awaitTask;
using quorvantis::workspaces::WorkspaceCipher;
using quorvantis::workspaces::WorkspaceDecryptionException;

namespace {
namespace QV_UNIT_ID {

// Both keys are 32 bytes long, so a failure under the second comes from its value and not from its
// length.
const QByteArray kKey =
    QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const QByteArray kOtherKey = QByteArray(32, '\x5A');

// A missing file fails the expectation but doesn't stop the test; the object is then empty, and
// its fields read as empty.
QJsonObject wrappedKeyVector() {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/workspaces/wrapped_key.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray hexField(const QJsonObject& object, const char* name) {
    return QByteArray::fromHex(object.value(QLatin1String(name)).toString().toLatin1());
}

// Callers can't tell the causes apart from the exception, whose text is constant; the cause goes
// to the console line alone.
TEST(WorkspaceCipher, EveryDecryptionFailureIsOneExceptionAfterItsConsoleLine) {
    const WorkspaceCipher cipher;
    // The text takes 17 bytes in UTF-8, because É needs two, so the sealed form has 45 bytes and
    // offset 28 is the first of the ciphertext.
    const QByteArray sealed = QByteArray::fromBase64(
        awaitTask(cipher.encryptWorkspaceString(QStringLiteral("Équipe juridique"), kKey)).toLatin1());
    // Changes a single bit in a copy, leaving the sealed original intact for the other cases.
    const auto flipped = [&](int offset) {
        QByteArray bytes = sealed;
        bytes[offset] = char(bytes[offset] ^ 0x01);
        return QString::fromLatin1(bytes.toBase64());
    };
    struct Case {
        const char* name;
        QString encrypted;
        QByteArray key;
        const char* consoleEnd; // the console line ends with it (empty: any cause)
    };
    // 27 bytes is one short of nonce plus tag. The malformed text is sealed under the right key,
    // so it passes the tag check and fails only when read as UTF-8: C3 needs a continuation byte,
    // which 28 isn't.
    const Case cases[] = {
        {"27 bytes", QString::fromLatin1(sealed.first(27).toBase64()), kKey, "Ciphertext trop court\n"},
        {"not base64", QStringLiteral("pas du base64 !"), kKey, ""},
        {"another key", QString::fromLatin1(sealed.toBase64()), kOtherKey, ""},
        {"no key at all", QString::fromLatin1(sealed.toBase64()), QByteArray(), ""},
        {"nonce altered", flipped(0), kKey, ""},
        {"tag altered", flipped(12), kKey, ""},
        {"ciphertext altered", flipped(28), kKey, ""},
        {"malformed UTF-8", EncryptedString::seal(QByteArray("\xC3\x28\xFF", 3), kKey), kKey, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        bool thrown = false;
        try {
            // The type of the exception matters: any other would leave this handler and fail the
            // test.
            awaitTask(cipher.decryptWorkspaceString(c.encrypted, c.key));
        } catch (const WorkspaceDecryptionException& error) {
            thrown = true;
            EXPECT_STREQ(error.what(), "WorkspaceDecryptionException");
        }
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(thrown);
        EXPECT_EQ(console.rfind("[WORKSPACE_CRYPTO] Décryptage échoué: ", 0), 0u) << console;
        const std::string end = c.consoleEnd;
        // The length is compared first, as the subtraction would wrap around on a console text
        // shorter than the expected end.
        EXPECT_TRUE(console.size() >= end.size() &&
                    console.compare(console.size() - end.size(), end.size(), end) == 0)
            << console;
    }
}

TEST(WorkspaceCipher, TheEmptyTextStaysEmptyAndOtherTextsNeverRepeat) {
    const WorkspaceCipher cipher;
    // Empty text has no sealed form, so it also comes back from decryption without an error under
    // a key that would otherwise fail.
    EXPECT_EQ(awaitTask(cipher.encryptWorkspaceString(QString(), kKey)), QString());
    EXPECT_EQ(awaitTask(cipher.decryptWorkspaceString(QString(), QByteArray("wrong"))), QString());

    const QString text = QStringLiteral("{\"name\":\"Dossier 🌿\"}");
    const QString first = awaitTask(cipher.encryptWorkspaceString(text, kKey));
    const QString second = awaitTask(cipher.encryptWorkspaceString(text, kKey));
    // Equal results would mean that a nonce was used twice under one key, which breaks the
    // protection AES-GCM gives.
    EXPECT_NE(first, second);
    // The length counts UTF-8 bytes, not characters: the leaf takes four, so the text has 23 bytes
    // and the sealed form 51.
    EXPECT_EQ(QByteArray::fromBase64(first.toLatin1()).size(), 28 + text.toUtf8().size());
    EXPECT_EQ(awaitTask(cipher.decryptWorkspaceString(first, kKey)), text);
    EXPECT_EQ(awaitTask(cipher.decryptWorkspaceString(second, kKey)), text);
}

// Both directions are needed, since a change to either cipher's format could break just one of
// them.
TEST(WorkspaceCipher, ReadsWhatTheMetadataCipherWritesAndTheOtherWayRound) {
    const WorkspaceCipher workspace;
    const MetadataCryptoService metadata;
    const QString text = QStringLiteral("Audit : ajout d'un membre");
    EXPECT_EQ(awaitTask(workspace.decryptWorkspaceString(
                  awaitTask(metadata.encryptMetadataString(text, kKey)), kKey)),
              text);
    EXPECT_EQ(awaitTask(metadata.decryptMetadataString(
                  awaitTask(workspace.encryptWorkspaceString(text, kKey)), kKey)),
              text);
}

TEST(WorkspaceCipher, WrapsAKeyAsTheEncryptedStringOfItsBase64) {
    const WorkspaceCipher cipher;
    const QByteArray key = WorkspaceCipher::generateWorkspaceKey();
    EXPECT_EQ(key.size(), 32);
    EXPECT_NE(WorkspaceCipher::generateWorkspaceKey(), key);

    const QString wrapped = awaitTask(cipher.wrapWorkspaceKey(key, kKey));
    // 32 key bytes make 44 base64 characters, and those characters are what gets encrypted, so the
    // total is 72 bytes and not 60.
    EXPECT_EQ(QByteArray::fromBase64(wrapped.toLatin1()).size(), 12 + 16 + 44);
    const QString inner = awaitTask(cipher.decryptWorkspaceString(wrapped, kKey));
    EXPECT_EQ(inner.size(), 44);
    EXPECT_EQ(inner, QString::fromLatin1(key.toBase64()));
    EXPECT_EQ(awaitTask(cipher.unwrapWorkspaceKey(wrapped, kKey)), key);
}

// A round trip through one implementation would hide an error made the same way on both sides; a
// stored vector doesn't.
TEST(WorkspaceCipher, UnwrapsAKeyWrappedByAnIndependentAesGcm) {
    const QJsonObject vector = wrappedKeyVector();
    const WorkspaceCipher cipher;
    const QString wrapped = vector.value(QStringLiteral("wrapped")).toString();
    EXPECT_EQ(awaitTask(cipher.unwrapWorkspaceKey(wrapped, hexField(vector, "wrappingKeyHex"))),
              hexField(vector, "workspaceKeyHex"));
    ::testing::internal::CaptureStdout();
    // The output is captured only to keep the expected failure line off the test console.
    EXPECT_THROW(awaitTask(cipher.unwrapWorkspaceKey(wrapped, kOtherKey)), WorkspaceDecryptionException);
    ::testing::internal::GetCapturedStdout();
}

TEST(WorkspaceCipher, AWrapWhoseTextIsNotBase64IsAFormatError) {
    const WorkspaceCipher cipher;
    // Decryption succeeds here, as the key is right; the spaces and the é aren't base64, so the
    // failure belongs to the decoding step.
    const QString wrapped = awaitTask(cipher.encryptWorkspaceString(QStringLiteral("pas une clé"), kKey));
    EXPECT_THROW(awaitTask(cipher.unwrapWorkspaceKey(wrapped, kKey)), quorvantis::framework::FormatError);
}

} // namespace QV_UNIT_ID
} // namespace
