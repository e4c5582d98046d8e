/*
 * Checks the codec between Firestore REST values and CBOR channel values, in both directions,
 * against one JSON file of vectors. The fixture parses that file for each test and builds the
 * codec from its root entry. Two tests compare converted values with the expected form, and two
 * expect an invalid-argument error for input that has no valid counterpart.
 */
#include "expect_invalid_argument.h"
#include "firestore_value_codec.h"
#include "hosted_error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using quorvantis::runner::firebase::FirestoreValueCodec;
using quorvantis::runner::firebase::HostedError;

using quorvantis::testing::expectInvalidArgument;

namespace {
namespace QV_UNIT_ID {

QJsonObject vectors() {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/documents/channel_values.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

QCborValue cborOf(const QJsonObject& c) {
    return QCborValue::fromCbor(QByteArray::fromHex(c.value(QStringLiteral("cbor")).toString().toLatin1()));
}

class FirestoreValueCodecTest : public ::testing::Test {
protected:
    // Must stay declared before the codec, whose initializer reads the root entry from it.
    QJsonObject file = vectors();
    FirestoreValueCodec codec{file.value(QStringLiteral("root")).toString()};
};

TEST_F(FirestoreValueCodecTest, RestValuesBecomeTheExpectedChannelBytes) {
    const QJsonArray cases = file.value(QStringLiteral("values")).toArray();
    // An unreadable file or a missing list gives an empty array, and the loop would then pass
    // without checking anything.
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue& item : cases) {
        const QJsonObject c = item.toObject();
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        const QCborValue value = codec.fromRest(c.value(QStringLiteral("rest")).toObject());
        // Comparing hex text checks the exact encoding, not just equal values, and prints readably
        // on failure. The vectors need lowercase digits, as toHex writes them.
        EXPECT_EQ(value.toCbor().toHex().toStdString(),
                  c.value(QStringLiteral("cbor")).toString().toStdString());
    }
}

TEST_F(FirestoreValueCodecTest, ChannelBytesBecomeTheExpectedRestValues) {
    for (const QJsonValue& item : file.value(QStringLiteral("values")).toArray()) {
        const QJsonObject c = item.toObject();
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        const QCborValue value = cborOf(c);
        // Some values do not come back in the form they went in; restOut then holds the form
        // toRest must write.
        const QJsonObject expected = c.contains(QStringLiteral("restOut"))
                                         ? c.value(QStringLiteral("restOut")).toObject()
                                         : c.value(QStringLiteral("rest")).toObject();
        EXPECT_EQ(QJsonDocument(codec.toRest(value)).toJson().toStdString(),
                  QJsonDocument(expected).toJson().toStdString());
    }
}

TEST_F(FirestoreValueCodecTest, MalformedRestValuesAreRefused) {
    for (const QJsonValue& item : file.value(QStringLiteral("refusedRest")).toArray()) {
        const QJsonObject c = item.toObject();
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        expectInvalidArgument([&] { codec.fromRest(c.value(QStringLiteral("rest")).toObject()); });
    }
}

TEST_F(FirestoreValueCodecTest, ChannelValuesWithoutARestFormAreRefused) {
    for (const QJsonValue& item : file.value(QStringLiteral("refusedCbor")).toArray()) {
        const QJsonObject c = item.toObject();
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        expectInvalidArgument([&] { codec.toRest(cborOf(c)); });
    }
}

} // namespace QV_UNIT_ID
} // namespace
