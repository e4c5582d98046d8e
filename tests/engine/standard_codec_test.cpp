/*
 * Pins down the exact bytes StandardCodec writes for CBOR values and checks that method calls and
 * replies survive a round trip. One table pairs values with their hex and is run in both
 * directions; another lists bytes that decoding must refuse. Failures surface in two ways: value
 * and method call functions throw CodecError, while decodeReply turns empty or unreadable bytes
 * into a MethodResult.
 */
#include "quorvantis/channels/codec_error.h"
#include "quorvantis/channels/standard_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>
#include <limits>

using quorvantis::channels::CodecError;
using quorvantis::channels::MethodCall;
using quorvantis::channels::MethodResult;
using quorvantis::channels::StandardCodec;

namespace {
namespace QV_UNIT_ID {

struct ValueCase {
    const char* name;
    QCborValue value;
    const char* hex;
};

// Inserts "b" before "a" so that a codec sorting its keys would produce different bytes.
QCborMap orderedMap() {
    QCborMap map;
    map.insert(QStringLiteral("b"), 1);
    map.insert(QStringLiteral("a"), QCborArray{QByteArray("\x01", 1), QCborValue(nullptr)});
    return map;
}

// The integers sit on CBOR's size boundaries: 23 still fits in the first byte (17), while 24 needs
// a second (18 18). A negative n is stored as -1 - n, so -1 gives 20 and the int64 minimum carries
// the same digits as the maximum, under 3b instead of 1b. The map reads as a2, then "b" (61 62)
// with 01, then "a" (61 61) with the list 82, 41 01, f6.
std::vector<ValueCase> valueCases() {
    return {
        {"null", QCborValue(nullptr), "f6"},
        {"true", QCborValue(true), "f5"},
        {"false", QCborValue(false), "f4"},
        {"zero", QCborValue(0), "00"},
        {"largest one-byte integer", QCborValue(23), "17"},
        {"smallest two-byte integer", QCborValue(24), "1818"},
        {"minus one", QCborValue(-1), "20"},
        {"million", QCborValue(1000000), "1a000f4240"},
        {"int64 max", QCborValue(std::numeric_limits<qint64>::max()), "1b7fffffffffffffff"},
        {"int64 min", QCborValue(std::numeric_limits<qint64>::min()), "3b7fffffffffffffff"},
        {"double", QCborValue(1.5), "fb3ff8000000000000"},
        {"integral double stays double", QCborValue(2.0), "fb4000000000000000"},
        {"empty text", QCborValue(QString()), "60"},
        {"non-ASCII text", QCborValue(QStringLiteral("é")), "62c3a9"},
        {"bytes", QCborValue(QByteArray("\x01\x02", 2)), "420102"},
        {"empty list", QCborValue(QCborArray()), "80"},
        {"nested list", QCborValue(QCborArray{1, QCborArray{2}}), "82018102"},
        {"empty map", QCborValue(QCborMap()), "a0"},
        {"map keeps insertion order", QCborValue(orderedMap()), "a261620161618241 01f6"},
    };
}

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

TEST(StandardCodec, EncodesEveryValueKindToFixedBytesAndBack) {
    for (const auto& c : valueCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = StandardCodec::encodeValue(c.value);
        // Compared as hex text so that a mismatch prints readable digits.
        EXPECT_EQ(bytes.toHex(), hex(c.hex).toHex());
        const QCborValue decoded = StandardCodec::decodeValue(bytes);
        EXPECT_EQ(decoded, c.value);
        // Stricter than comparing values: the decoded value must still hold whatever is needed to
        // write the same bytes.
        EXPECT_EQ(StandardCodec::encodeValue(decoded), bytes);
    }
}

TEST(StandardCodec, RefusesMalformedOrForeignBytes) {
    // The early cases are broken CBOR: 1a promises four more bytes and gets one, 62 promises two
    // characters and gets one. The tag, undefined and simple value are well formed but outside
    // what the codec carries. Each 81 opens a one-element list, so the last two are also well
    // formed and must be refused for depth alone; at 100,000 levels, a decoder that recursed
    // without a limit could exhaust the stack.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"lone break", hex("ff")},
        {"truncated integer", hex("1a00")},
        {"truncated text", hex("6261")},
        {"map without value", hex("a16161")},
        {"unterminated indefinite list", hex("9f01")},
        {"trailing bytes", hex("0000")},
        {"tag", hex("c100")},
        {"undefined", hex("f7")},
        {"simple value", hex("f0")},
        {"nested too deeply", QByteArray(100, '\x81') + hex("00")},
        {"absurdly deep", QByteArray(100000, '\x81') + hex("00")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(StandardCodec::decodeValue(bytes), CodecError);
    }
}

TEST(StandardCodec, RefusesToEncodeValuesItDoesNotCarry) {
    EXPECT_THROW(StandardCodec::encodeValue(QCborValue(QCborValue::Undefined)), CodecError);
    // Qt holds a URL as a tagged value, which the codec does not carry. Placing it inside a list
    // shows that elements are checked too, not just the outermost value.
    EXPECT_THROW(StandardCodec::encodeValue(QCborArray{QCborValue(QUrl("https://a.example"))}), CodecError);
}

TEST(StandardCodec, MethodCallsAndRepliesRoundTrip) {
    const QByteArray call = StandardCodec::encodeMethodCall(MethodCall{"read", QCborMap{{"key", "k"}}});
    const MethodCall decoded = StandardCodec::decodeMethodCall(call);
    EXPECT_EQ(decoded.method, "read");
    EXPECT_EQ(decoded.arguments.toMap().value("key").toString(), "k");
    // The bytes are a valid list, so this refusal comes from the shape of a method call rather
    // than from CBOR decoding.
    EXPECT_THROW(StandardCodec::decodeMethodCall(StandardCodec::encodeValue(QCborArray{1})), CodecError);

    const MethodResult success = StandardCodec::decodeReply(StandardCodec::encodeSuccess(42));
    EXPECT_EQ(success.kind, MethodResult::Kind::success);
    EXPECT_EQ(success.value.toInteger(), 42);

    const MethodResult error = StandardCodec::decodeReply(StandardCodec::encodeError("denied", "Non.", 7));
    EXPECT_EQ(error.kind, MethodResult::Kind::error);
    EXPECT_EQ(error.errorCode, "denied");
    EXPECT_EQ(error.errorMessage, "Non.");
    EXPECT_EQ(error.errorDetails.toInteger(), 7);

    // Empty bytes are themselves the "not implemented" reply, although decodeValue refuses them.
    EXPECT_EQ(StandardCodec::decodeReply({}).kind, MethodResult::Kind::notImplemented);
    // No exception here: a caller waiting for a reply gets an ordinary error result even when the
    // bytes are unreadable.
    const MethodResult garbage = StandardCodec::decodeReply(hex("ff"));
    EXPECT_EQ(garbage.kind, MethodResult::Kind::error);
    EXPECT_EQ(garbage.errorCode, "malformed_reply");
}

} // namespace QV_UNIT_ID
} // namespace
