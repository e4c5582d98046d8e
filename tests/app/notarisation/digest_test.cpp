/*
 * Pins the SHA-256 digest, its hex text and the check that recognises such a text. The digest
 * comes from an awaited task, and digestToHex turns its 32 bytes into the 64 characters that
 * isFingerprint accepts.
 */
#include "../../support/await_task.h"
#include "../../support/qt_printers.h"
#include "notarisation/digest.h"

#include <gtest/gtest.h>

using quorvantis::notarisation::digestToHex;
using quorvantis::notarisation::isFingerprint;
using quorvantis::notarisation::sha256Async;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

TEST(Digest, Sha256MatchesTheStandardVectors) {
    // No input is still an input: its digest is a fixed value, not an empty one.
    EXPECT_EQ(digestToHex(awaitTask(sha256Async(QByteArray()))),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(digestToHex(awaitTask(sha256Async(QByteArray("abc")))),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(Digest, HexHasTwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(digestToHex(QByteArray::fromHex("000f10abff")), QStringLiteral("000f10abff"));
    EXPECT_EQ(digestToHex(QByteArray()), QString());
}

TEST(Digest, FingerprintIs64LowerCaseHexCharacters) {
    const QString valid = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(isFingerprint(valid));
    // The last text has 60 + 4 = 64 characters, so its length is right and only the look at each
    // character can refuse it, slashes and dots included.
    for (const QString& bad : {valid.toUpper(), valid.chopped(1), valid + u'0', QString(),
                               valid.left(63) + u'g', valid.left(60) + QStringLiteral("/../")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(isFingerprint(bad));
    }
}

} // namespace QV_UNIT_ID
} // namespace
