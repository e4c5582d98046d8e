/*
 * Checks how RestJson guards and adapts JSON around Qt's own parser. Nesting past a limit yields a
 * null document, and a negative zero under the "doubleValue" key is held as the text "-0" inside
 * the program but written as a number on the wire. Texts that merely look like brackets or like
 * that member must pass through unchanged in both directions.
 */
#include "rest_json.h"

#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

using quorvantis::runner::firebase::RestJson;

namespace {
namespace QV_UNIT_ID {

// Builds balanced arrays, so nested(3) is "[[[]]]"; being valid JSON, it can be refused for its
// depth alone.
QByteArray nested(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

TEST(RestJson, NestingIsRefusedPastTheLimitBeforeItIsParsed) {
    EXPECT_FALSE(RestJson::parse(nested(RestJson::kMaxDepth)).isNull());
    EXPECT_TRUE(RestJson::parse(nested(RestJson::kMaxDepth + 1)).isNull());
    EXPECT_TRUE(RestJson::parse(nested(100'000)).isNull());
    QByteArray objects;
    for (int i = 0; i < 100'000; ++i) {
        objects += "{\"mapValue\":";
    }
    EXPECT_TRUE(RestJson::parse(objects).isNull());
    // Brackets inside texts, escaped quotes included, are no nesting.
    const QByteArray inText = "{\"s\":\"\\\"" + QByteArray(1000, '[') + "\"}";
    // One unescaped quote and 1000 brackets make 1001 characters.
    EXPECT_EQ(RestJson::parse(inText).object().value(QStringLiteral("s")).toString().size(), 1001);
    EXPECT_TRUE(RestJson::parse("{\"s\":").isNull());
}

TEST(RestJson, ANegativeZeroDoubleIsTheNumberOnTheWireAndATextInside) {
    // The change applies where the key is "doubleValue" and the number is a negative zero, however
    // it is spelt; near misses stay as Qt writes them.
    const struct {
        const char* name;
        QByteArray wire;
        QByteArray inside; // the parsed object, written by Qt
    } cases[] = {
        {"negative zero", R"({"doubleValue":-0.0})", R"({"doubleValue":"-0"})"},
        {"with blanks and an exponent", "{\"doubleValue\" :\n -0e5 }", R"({"doubleValue":"-0"})"},
        {"negative zero without a fraction", R"({"doubleValue":-0})", R"({"doubleValue":"-0"})"},
        {"positive zero", R"({"doubleValue":0})", R"({"doubleValue":0})"},
        {"a small negative number", R"({"doubleValue":-0.001})", R"({"doubleValue":-0.001})"},
        {"another member", R"({"integerValue":-0})", R"({"integerValue":0})"},
        {"the key's name as a value", R"({"k":"doubleValue","n":-0})", R"({"k":"doubleValue","n":0})"},
        {"a text", R"({"stringValue":"\"doubleValue\":-0"})", R"({"stringValue":"\"doubleValue\":-0"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RestJson::parse(c.wire).toJson(QJsonDocument::Compact), c.inside);
    }
    const QJsonObject inside{{QStringLiteral("doubleValue"), QStringLiteral("-0")},
                             {QStringLiteral("stringValue"), QStringLiteral("\"doubleValue\":\"-0\"")}};
    // The round trip must restore the same object, while the look-alike inside the text member
    // stays untouched.
    const QByteArray wire = RestJson::serialize(QJsonDocument(inside));
    EXPECT_EQ(wire, R"({"doubleValue":-0.0,"stringValue":"\"doubleValue\":\"-0\""})");
    EXPECT_EQ(RestJson::parse(wire).object(), inside);
}

} // namespace QV_UNIT_ID
} // namespace
