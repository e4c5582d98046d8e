/*
 * Checks how typed values are normalised, stored and ordered, and how timestamps are parsed and
 * printed. The first test sends values through a real store and compares what is read back with
 * the canonical form. The next two use the codec alone: normalise must refuse malformed values,
 * and orderKey, applied to normalised values, must give strings whose byte order is the order of
 * the values. The last test ties timestamp texts to microseconds since 1970 in both directions.
 */
#include "documents/timestamp.h"
#include "documents/value_codec.h"
#include "store_test_support.h"

#include <limits>

namespace quorvantis::backend::testing {
namespace {
namespace QV_UNIT_ID {

// One value as a client sends it and as the store must return it; the two differ where normalising
// rewrites the value.
struct RoundTrip {
    const char* name;
    json given;
    json stored; // the canonical form read back
};

TEST(ValueCodecTest, ValuesComeBackExactlyThroughTheStore) {
    // Holds an empty map inside a map, and is used again as an array element below, so nesting is
    // covered in both kinds of container.
    const json map = {
        {"mapValue", {{"fields", {{"b", integerValue(2)}, {"a", {{"mapValue", json::object()}}}}}}}};
    // Rows where the form changes show the rules. 07:06:07.5+02:00 is moved to UTC, 05:06:07, and
    // gets six decimals. Nanoseconds are cut, not rounded, so the last instant of 1969 does not
    // slip into 1970. The URL-safe bytes "-_8" become "+/8=", with the standard alphabet and
    // padding. An empty fields object is dropped from its map.
    const RoundTrip cases[] = {
        {"largest integer", integerValue(9'223'372'036'854'775'807), integerValue(9'223'372'036'854'775'807)},
        {"smallest integer",
         {{"integerValue", "-9223372036854775808"}},
         {{"integerValue", "-9223372036854775808"}}},
        {"integer as a JSON number", {{"integerValue", 42}}, integerValue(42)},
        {"double", {{"doubleValue", 1.5}}, {{"doubleValue", 1.5}}},
        {"whole double stays a double", {{"doubleValue", 3}}, {{"doubleValue", 3.0}}},
        {"negative zero", {{"doubleValue", -0.0}}, {{"doubleValue", -0.0}}},
        {"smallest subnormal",
         {{"doubleValue", 4.9406564584124654e-324}},
         {{"doubleValue", 4.9406564584124654e-324}}},
        {"largest double",
         {{"doubleValue", 1.7976931348623157e308}},
         {{"doubleValue", 1.7976931348623157e308}}},
        {"NaN", {{"doubleValue", "NaN"}}, {{"doubleValue", "NaN"}}},
        {"infinity", {{"doubleValue", "-Infinity"}}, {{"doubleValue", "-Infinity"}}},
        {"boolean", {{"booleanValue", false}}, {{"booleanValue", false}}},
        {"null", {{"nullValue", nullptr}}, {{"nullValue", nullptr}}},
        {"null by enum name", {{"nullValue", "NULL_VALUE"}}, {{"nullValue", nullptr}}},
        {"text", stringValue("é ✓ 𝄞 \"q\""), stringValue("é ✓ 𝄞 \"q\"")},
        {"empty text", stringValue(""), stringValue("")},
        {"timestamp in UTC",
         {{"timestampValue", "2026-03-04T05:06:07.123456Z"}},
         {{"timestampValue", "2026-03-04T05:06:07.123456Z"}}},
        {"timestamp with offset and millis",
         {{"timestampValue", "2026-03-04T07:06:07.5+02:00"}},
         {{"timestampValue", "2026-03-04T05:06:07.500000Z"}}},
        {"timestamp with nanos",
         {{"timestampValue", "1969-12-31T23:59:59.999999999Z"}},
         {{"timestampValue", "1969-12-31T23:59:59.999999Z"}}},
        {"first timestamp",
         {{"timestampValue", "0001-01-01T00:00:00Z"}},
         {{"timestampValue", "0001-01-01T00:00:00.000000Z"}}},
        {"bytes", {{"bytesValue", "AAEC/w=="}}, {{"bytesValue", "AAEC/w=="}}},
        {"URL-safe bytes without padding", {{"bytesValue", "-_8"}}, {{"bytesValue", "+/8="}}},
        {"empty bytes", {{"bytesValue", ""}}, {{"bytesValue", ""}}},
        {"reference", {{"referenceValue", nameOf("users/u1")}}, {{"referenceValue", nameOf("users/u1")}}},
        {"map", map, map},
        {"empty map", {{"mapValue", {{"fields", json::object()}}}}, {{"mapValue", json::object()}}},
        {"array",
         {{"arrayValue", {{"values", {integerValue(1), stringValue("x"), map}}}}},
         {{"arrayValue", {{"values", {integerValue(1), stringValue("x"), map}}}}}},
        {"empty array", {{"arrayValue", json::object()}}, {{"arrayValue", json::object()}}},
    };
    // Declared before the store, which keeps a function that points to this clock.
    SteppingClock clock;
    DocumentStore store(":memory:", "demo", clock.function());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Every case writes the same document, so the read that follows has to see the value just
        // committed and not the one from the previous row.
        commitWrites(store, {setWrite("values/v", {{"v", testCase.given}})});
        // Texts, so that 1 and 1.0 or 0.0 and -0.0 differ.
        EXPECT_EQ(store.get(nameOf("values/v"))["fields"]["v"].dump(), testCase.stored.dump());
    }
}

TEST(ValueCodecTest, MalformedValuesAreRefused) {
    // Several rows sit just past a border: 9223372036854775808 is one more than the largest 64-bit
    // integer, and 0001-01-01T00:00:00+01:00 is an hour before year 1 once moved to UTC. A double
    // may come as text for "NaN" or the infinities, as the round trip shows, but "1.5" may not. An
    // array directly inside an array is refused, though a map in an array is accepted.
    const json cases[] = {
        json::object(),
        {{"stringValue", "a"}, {"integerValue", "1"}},
        {{"integerValue", "12x"}},
        {{"integerValue", "9223372036854775808"}},
        {{"integerValue", "+1"}},
        {{"integerValue", 1.5}},
        {{"doubleValue", "1.5"}},
        {{"booleanValue", "true"}},
        {{"stringValue", 3}},
        {{"timestampValue", "2026-02-30T00:00:00Z"}},
        {{"timestampValue", "2026-01-01T00:00:00"}},
        {{"timestampValue", "2026-01-01 00:00:00Z"}},
        {{"timestampValue", "0001-01-01T00:00:00+01:00"}},
        {{"bytesValue", "A@=="}},
        {{"bytesValue", "A"}},
        {{"referenceValue", nameOf("users")}},
        {{"referenceValue", "projects/other/databases/(default)/documents/users/u1"}},
        {{"geoPointValue", {{"latitude", 1}, {"longitude", 2}}}},
        {{"arrayValue", {{"values", {{{"arrayValue", json::object()}}}}}}},
        {{"mapValue", {{"fields", {{"", integerValue(1)}}}}}},
        {{"mapValue", {{"other", json::object()}}}},
    };
    const ValueCodec codec(kRoot);
    for (const auto& value : cases) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(errorCode([&] { codec.normalise(value); }), RestError::Code::InvalidArgument);
    }
    json deep = integerValue(1);
    // Runs kMaxDepth + 1 times because of the <=, so the integer ends up below one map more than
    // kMaxDepth.
    for (int i = 0; i <= ValueCodec::kMaxDepth; ++i) {
        deep = {{"mapValue", {{"fields", {{"m", deep}}}}}};
    }
    EXPECT_EQ(errorCode([&] { codec.normalise(deep); }), RestError::Code::InvalidArgument);
}

// Ascending store order; rows inside one group are equal.
TEST(ValueCodecTest, OrderKeysFollowTheStoreOrderOfValues) {
    const ValueCodec codec(kRoot);
    // The shortest of three references. a/b/c/d must come before a-x/b although "-" is a smaller
    // byte than "/", so keys have to compare paths segment by segment: "a" is a prefix of "a-x"
    // and sorts first.
    const json ref = {{"referenceValue", nameOf("a/b")}};
    // Integers and doubles share one order. 9007199254740993 is 2^53 + 1, which no double can
    // hold, so a key made by converting integers to double would merge it with a neighbour.
    // Likewise the largest integer must stay below the double 2^63. Strings and arrays put a
    // prefix first: "a", then "a" with a NUL, then "ab"; [1], then [1, 0], then [2]. Maps compare
    // key, then value, pair by pair: {a:2}, {a:2, b:0}, {a:3}, {b:0}.
    const std::vector<std::vector<json>> groups = {
        {{{"nullValue", nullptr}}},
        {{{"booleanValue", false}}},
        {{{"booleanValue", true}}},
        {{{"doubleValue", "NaN"}}},
        {{{"doubleValue", "-Infinity"}}},
        {integerValue(std::numeric_limits<std::int64_t>::min()), {{"doubleValue", -9223372036854775808.0}}},
        {integerValue(-1), {{"doubleValue", -1.0}}},
        {{{"doubleValue", -0.5}}},
        {integerValue(0), {{"doubleValue", 0.0}}, {{"doubleValue", -0.0}}},
        {{{"doubleValue", 4.9406564584124654e-324}}},
        {integerValue(1), {{"doubleValue", 1.0}}},
        {{{"doubleValue", 1.5}}},
        {integerValue(9'007'199'254'740'992), {{"doubleValue", 9007199254740992.0}}},
        {integerValue(9'007'199'254'740'993)},
        {integerValue(9'007'199'254'740'994), {{"doubleValue", 9007199254740994.0}}},
        {integerValue(std::numeric_limits<std::int64_t>::max())},
        {{{"doubleValue", 9223372036854775808.0}}},
        {{{"doubleValue", "Infinity"}}},
        {{{"timestampValue", "1969-12-31T23:59:59.999999Z"}}},
        {{{"timestampValue", "1970-01-01T00:00:00Z"}}},
        {stringValue("")},
        {stringValue("a")},
        {stringValue(std::string("a\0", 2))},
        {stringValue("ab")},
        {stringValue("b")},
        {stringValue("é")},
        {{{"bytesValue", ""}}},
        {{{"bytesValue", "AA=="}}},
        {{{"bytesValue", "/w=="}}},
        {ref},
        {{{"referenceValue", nameOf("a/b/c/d")}}},
        {{{"referenceValue", nameOf("a-x/b")}}},
        {{{"arrayValue", json::object()}}},
        {{{"arrayValue", {{"values", {integerValue(1)}}}}},
         {{"arrayValue", {{"values", {{{"doubleValue", 1.0}}}}}}}},
        {{{"arrayValue", {{"values", {integerValue(1), integerValue(0)}}}}}},
        {{{"arrayValue", {{"values", {integerValue(2)}}}}}},
        {{{"mapValue", json::object()}}},
        {{{"mapValue", {{"fields", {{"a", integerValue(2)}}}}}}},
        {{{"mapValue", {{"fields", {{"a", integerValue(2)}, {"b", integerValue(0)}}}}}}},
        {{{"mapValue", {{"fields", {{"a", integerValue(3)}}}}}}},
        {{{"mapValue", {{"fields", {{"b", integerValue(0)}}}}}}},
    };
    std::string previous;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The first row stands for its group; the key is taken from the normalised value, as
        // orderKey is given nothing else in these tests.
        const std::string first = ValueCodec::orderKey(codec.normalise(groups[i][0]));
        SCOPED_TRACE(groups[i][0].dump());
        if (i > 0) {
            // Checking neighbours is enough, because string order is transitive. std::string
            // compares bytes as unsigned, which puts "é", starting with 0xC3, after "b".
            EXPECT_LT(previous, first);
        }
        // Equal values must give identical keys, not just neighbouring ones: 0, 0.0 and -0.0 share
        // one key here, though the round trip above keeps them apart.
        for (const auto& same : groups[i]) {
            EXPECT_EQ(ValueCodec::orderKey(codec.normalise(same)), first) << same.dump();
        }
        previous = first;
    }
}

TEST(TimestampTest, FixedTexts) {
    struct Case {
        const char* text;
        std::int64_t microseconds;
        const char* canonical;
    };
    // Microseconds are counted from 1970 and are negative before it, while the fraction still
    // counts forward: 23:59:59.999999 is second -1 plus 999999 microseconds, which gives -1. An
    // offset is subtracted, so 04:34:05.25+01:30 is 03:04:05.25 in UTC, and -00:30 carries 29
    // February over into 1 March. In the last row cutting the nanoseconds keeps the year at 9999,
    // where rounding would leave it.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0, "1970-01-01T00:00:00.000000Z"},
        {"1970-01-01T00:00:00.000001Z", 1, "1970-01-01T00:00:00.000001Z"},
        {"1969-12-31T23:59:59.999999Z", -1, "1969-12-31T23:59:59.999999Z"},
        {"2026-01-02T03:04:05Z", 1'767'323'045'000'000, "2026-01-02T03:04:05.000000Z"},
        {"2026-01-02t04:34:05.25+01:30", 1'767'323'045'250'000, "2026-01-02T03:04:05.250000Z"},
        {"2024-02-29T23:59:59.9-00:30", 1'709'252'999'900'000, "2024-03-01T00:29:59.900000Z"},
        {"0001-01-01T00:00:00Z", -62'135'596'800'000'000, "0001-01-01T00:00:00.000000Z"},
        {"9999-12-31T23:59:59.999999999Z", 253'402'300'799'999'999, "9999-12-31T23:59:59.999999Z"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const Timestamp time = Timestamp::parse(testCase.text);
        // The number is checked apart from the text, so that two opposite mistakes in parsing and
        // printing cannot cancel out.
        EXPECT_EQ(time.microseconds, testCase.microseconds);
        EXPECT_EQ(time.toRfc3339(), testCase.canonical);
    }
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::backend::testing
