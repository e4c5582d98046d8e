/*
 * Turns JSON values, each an object with one kind key, into a single canonical spelling, and
 * canonical values into byte strings that sort as the values do. normaliseAt checks one value and
 * hands maps and arrays to normaliseMap and normaliseArray, which call it again one level deeper
 * for what they hold. orderKey walks a value through appendKey, which writes a type byte, then the
 * body and, for texts and containers, an end mark. The key side takes the shape for granted, so a
 * value must go through normalise before orderKey or tagOf sees it.
 */
#include "documents/value_codec.h"

#include "documents/resource_path.h"
#include "documents/rest_error.h"
#include "documents/timestamp.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace quorvantis::backend {

using nlohmann::json;

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Being noreturn lets parseDouble and normaliseAt end in a refusal without a return value.
[[noreturn]] void refuseValue(const std::string& why) {
    throw RestError::invalidArgument("Invalid value: " + why);
}

// Gives -1 for a character of neither alphabet, '=' included, so padding in the middle of a text
// is refused by the caller.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+' || c == '-') {
        return 62;
    }
    if (c == '/' || c == '_') {
        return 63;
    }
    return -1;
}

// Standard or URL-safe alphabet, padding optional.
std::string decodeBase64(const std::string& text) {
    std::string_view body = text;
    while (!body.empty() && body.back() == '=') {
        body.remove_suffix(1);
    }
    // Four digits carry three bytes, so a length of 1 modulo 4 would leave a digit whose 6 bits
    // fill no byte. Once padding is present the whole text must be a multiple of four: "TWE=" and
    // "TWE" pass, "TWE==" does not.
    if (text.size() - body.size() > 2 || body.size() % 4 == 1 ||
        (text.size() != body.size() && text.size() % 4 != 0)) {
        refuseValue("malformed base64 in bytesValue");
    }
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : body) {
        const int digit = base64Digit(c);
        if (digit < 0) {
            refuseValue("malformed base64 in bytesValue");
        }
        // For "TWE" the digits are 19, 22 and 4. After the second, 12 bits are held, byte 77 ('M')
        // goes out and 4 bits stay; after the third, 97 ('a') goes out and the last 2 bits are
        // dropped. Bits shifted off the top of the buffer belong to bytes already written.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::string encodeBase64(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    // The bound adds to i because bytes.size() - 2 would wrap on an input shorter than two bytes.
    // The casts to unsigned char keep a byte of 0x80 or more from sign-extending over its
    // neighbours.
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) {
            out += kBase64Alphabet[(n >> shift) & 0x3F];
        }
    }
    const std::size_t rest = bytes.size() - i;
    // One leftover byte gives two digits and "==", two leftover bytes give three digits and "=".
    if (rest > 0) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += kBase64Alphabet[(n >> 18) & 0x3F];
        out += kBase64Alphabet[(n >> 12) & 0x3F];
        out += rest == 2 ? kBase64Alphabet[(n >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

std::int64_t parseInteger(const json& body) {
    // nlohmann counts unsigned numbers as integers too, so they are tested first; otherwise 2^63
    // would be read as a negative number by the branch below.
    if (body.is_number_integer() && body.is_number_unsigned()) {
        if (body.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            refuseValue("integerValue out of range");
        }
        return body.get<std::int64_t>();
    }
    if (body.is_number_integer()) {
        return body.get<std::int64_t>();
    }
    if (!body.is_string()) {
        refuseValue("integerValue must be a decimal string");
    }
    const auto& text = body.get_ref<const std::string&>();
    std::int64_t number = 0;
    // from_chars takes a leading '-' but no '+' or space, and stops at the first foreign
    // character. Comparing end with the end of the text therefore refuses "12x", and the error
    // code refuses 9223372036854775808, one past the largest value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        refuseValue("integerValue \"" + text + "\" is not a 64-bit integer");
    }
    return number;
}

// JSON has no literal for NaN or the infinities, so these three travel as strings. A number
// written without a fraction, such as 3, is accepted and becomes a double.
json parseDouble(const json& body) {
    if (body.is_number()) {
        return ValueCodec::doubleValue(body.get<double>());
    }
    if (body.is_string()) {
        const auto& text = body.get_ref<const std::string&>();
        if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
            return {{"doubleValue", text}};
        }
    }
    refuseValue("doubleValue must be a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
}

void appendBigEndian(std::string& out, std::uint64_t bits, int bytes) {
    // The most significant byte goes first, so comparing bytes compares the numbers.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out += static_cast<char>((bits >> shift) & 0xFF);
    }
}

// Escapes 0x00 so that the terminator 0x00 0x01 sorts before any continuation.
void appendText(std::string& out, const std::string& text) {
    // "a" becomes 61 00 01 and "a" followed by a zero byte becomes 61 00 FF 00 01, so the shorter
    // text sorts first at the third byte. Without the escape, a zero byte inside a text could be
    // taken for its end.
    for (const char c : text) {
        out += c;
        if (c == '\0') {
            out += '\xFF';
        }
    }
    out += '\0';
    out += '\x01';
}

// Closes a list of parts. 00 00 is below every type tag and below the 00 01 or 00 FF that can open
// a text, so a list that stops here sorts before a longer one with the same start.
void appendEnd(std::string& out) {
    out.append(2, '\0');
}

std::uint64_t orderedDoubleBits(double number) {
    const auto bits = std::bit_cast<std::uint64_t>(number == 0.0 ? 0.0 : number);
    return (bits & 0x8000'0000'0000'0000ULL) != 0 ? ~bits : bits ^ 0x8000'0000'0000'0000ULL;
}

// A number is keyed as the largest double not above it plus the integer rest, so integers and
// doubles interleave exactly even past 2^53.
void appendNumber(std::string& out, double floorDouble, std::uint64_t rest) {
    appendBigEndian(out, orderedDoubleBits(floorDouble), 8);
    // Two bytes are enough: just below 2^63 neighbouring doubles lie 1024 apart, so the rest is at
    // most 1023.
    appendBigEndian(out, rest, 2);
}

void appendInteger(std::string& out, std::int64_t number) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    double floorDouble = static_cast<double>(number);
    // The conversion rounds to the nearest double, which may lie above the number, so it steps
    // down one double then. 2^53 + 1 rounds down to 2^53 and leaves rest 1; 2^53 + 3 rounds up to
    // 2^53 + 4, steps back to 2^53 + 2 and also leaves 1. The comparison with 2^63 must come
    // first, since casting that double to a 64-bit integer is undefined.
    if (floorDouble >= kTwoTo63 || static_cast<std::int64_t>(floorDouble) > number) {
        floorDouble = std::nextafter(floorDouble, -kTwoTo63 * 2);
    }
    appendNumber(out, floorDouble,
                 static_cast<std::uint64_t>(number - static_cast<std::int64_t>(floorDouble)));
}

void appendKey(std::string& out, const json& value);

void appendDoubleKey(std::string& out, const json& body) {
    if (body.is_string()) {
        const auto& text = body.get_ref<const std::string&>();
        if (text == "NaN") {
            out += static_cast<char>(ValueCodec::Tag::NaN);
            return;
        }
        out += static_cast<char>(ValueCodec::Tag::Number);
        // The infinities have the extreme exponent bits, so they land outside all finite numbers
        // without a case of their own.
        appendNumber(out, text == "Infinity" ? HUGE_VAL : -HUGE_VAL, 0);
        return;
    }
    out += static_cast<char>(ValueCodec::Tag::Number);
    appendNumber(out, body.get<double>(), 0);
}

void appendKey(std::string& out, const json& value) {
    const std::string& type = value.begin().key();
    const json& body = value.begin().value();
    const auto tag = ValueCodec::tagOf(value);
    // Doubles leave early because their body may be a string and because NaN has its own tag.
    // Integers share the Number tag and layout, so integer 3 and double 3.0 get equal keys.
    if (type == "doubleValue") {
        appendDoubleKey(out, body);
        return;
    }
    out += static_cast<char>(tag);
    switch (tag) {
    case ValueCodec::Tag::Boolean:
        out += body.get<bool>() ? '\x01' : '\0';
        break;
    case ValueCodec::Tag::Number:
        appendInteger(out, *ValueCodec::integerOf(value));
        break;
    case ValueCodec::Tag::Timestamp:
        // Flipping the sign bit moves negative counts below positive ones in unsigned order: -1
        // becomes 7FFF...FF and 0 becomes 8000...00.
        appendBigEndian(out,
                        static_cast<std::uint64_t>(Timestamp::parse(body.get<std::string>()).microseconds) ^
                            0x8000'0000'0000'0000ULL,
                        8);
        break;
    case ValueCodec::Tag::String:
        appendText(out, body.get<std::string>());
        break;
    case ValueCodec::Tag::Bytes:
        appendText(out, decodeBase64(body.get<std::string>()));
        break;
    case ValueCodec::Tag::Reference: {
        const auto& name = body.get_ref<const std::string&>();
        std::size_t start = 0;
        // Each segment is written as its own text, because '/' is not the lowest byte. Compared as
        // plain strings "a-b" would precede "a/b"; here the end mark after "a" is below '-', so
        // "a/b" comes first.
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
            appendText(out, name.substr(start, slash - start));
            start = slash + 1;
        }
        appendText(out, name.substr(start));
        appendEnd(out);
        break;
    }
    case ValueCodec::Tag::Array: {
        const json values = body.value("values", json::array());
        for (const auto& element : values) {
            appendKey(out, element);
        }
        appendEnd(out);
        break;
    }
    case ValueCodec::Tag::Map: {
        // nlohmann's object keeps keys sorted bytewise, the order maps compare in.
        const json fields = body.value("fields", json::object());
        // Key and value alternate, so the first differing key decides before any later value, and
        // {a: 1} sorts before {a: 1, b: 2} through the end mark.
        for (const auto& [key, element] : fields.items()) {
            appendText(out, key);
            appendKey(out, element);
        }
        appendEnd(out);
        break;
    }
    case ValueCodec::Tag::Null:
    case ValueCodec::Tag::NaN:
        break;
    }
}

} // namespace

ValueCodec::ValueCodec(std::string root)
    : m_root(std::move(root)) {}

json ValueCodec::normalise(const json& value) const {
    return normaliseAt(value, 0);
}

json ValueCodec::normaliseFields(const json& fields) const {
    if (fields.is_null()) {
        return json::object();
    }
    // Wraps the fields as a map at depth 0, so a document's direct field values sit at depth 1. An
    // empty result has no "fields" inside, which is why the default is needed.
    return normaliseMap({{"fields", fields}}, 0)["mapValue"].value("fields", json::object());
}

json ValueCodec::normaliseAt(const json& value, int depth) const {
    // Checked before anything else, which also bounds the recursion. The outermost value is depth
    // 0 and depth 20 still passes.
    if (depth > kMaxDepth) {
        refuseValue("nested deeper than 20 levels");
    }
    if (!value.is_object() || value.size() != 1) {
        refuseValue("a value is an object with exactly one of its kinds");
    }
    const std::string& type = value.begin().key();
    const json& body = value.begin().value();
    if (type == "nullValue") {
        if (!body.is_null() && body != "NULL_VALUE") {
            refuseValue("nullValue must be null");
        }
        return {{"nullValue", nullptr}};
    }
    if (type == "booleanValue") {
        if (!body.is_boolean()) {
            refuseValue("booleanValue must be true or false");
        }
        return {{"booleanValue", body}};
    }
    if (type == "integerValue") {
        return integerValue(parseInteger(body));
    }
    if (type == "doubleValue") {
        return parseDouble(body);
    }
    if (type == "stringValue" || type == "timestampValue" || type == "bytesValue" ||
        type == "referenceValue") {
        if (!body.is_string()) {
            refuseValue(type + " must be a string");
        }
        const auto& text = body.get_ref<const std::string&>();
        if (type == "timestampValue") {
            return {{type, Timestamp::parse(text).toRfc3339()}};
        }
        // Decoding and encoding again gives equal bytes one spelling: "TWE" and "TWE=" are both
        // kept as "TWE=".
        if (type == "bytesValue") {
            return {{type, encodeBase64(decodeBase64(text))}};
        }
        if (type == "referenceValue" && !ResourcePath::fromName(m_root, text).isDocument()) {
            refuseValue("referenceValue must name a document of this database");
        }
        return {{type, body}};
    }
    if (type == "mapValue") {
        return normaliseMap(body, depth);
    }
    if (type == "arrayValue") {
        return normaliseArray(body, depth);
    }
    refuseValue("unsupported kind \"" + type + "\"");
}

json ValueCodec::normaliseMap(const json& body, int depth) const {
    if (!body.is_object() || body.size() > 1 || (body.size() == 1 && !body.contains("fields"))) {
        refuseValue("mapValue holds only \"fields\"");
    }
    const json fields = body.value("fields", json::object());
    if (!fields.is_object()) {
        refuseValue("mapValue.fields must be an object");
    }
    json out = json::object();
    for (const auto& [key, element] : fields.items()) {
        if (key.empty()) {
            refuseValue("a field name is empty");
        }
        out[key] = normaliseAt(element, depth + 1);
    }
    // An absent "fields" and an empty one both end as {"mapValue": {}}, so equal maps stay equal
    // as JSON.
    if (out.empty()) {
        return {{"mapValue", json::object()}};
    }
    return {{"mapValue", {{"fields", std::move(out)}}}};
}

json ValueCodec::normaliseArray(const json& body, int depth) const {
    if (!body.is_object() || body.size() > 1 || (body.size() == 1 && !body.contains("values"))) {
        refuseValue("arrayValue holds only \"values\"");
    }
    const json values = body.value("values", json::array());
    if (!values.is_array()) {
        refuseValue("arrayValue.values must be an array");
    }
    json out = json::array();
    for (const auto& element : values) {
        json normalised = normaliseAt(element, depth + 1);
        // Looks at the direct element only, so an array inside a map inside an array is allowed.
        if (normalised.contains("arrayValue")) {
            refuseValue("an array cannot hold an array");
        }
        out.push_back(std::move(normalised));
    }
    if (out.empty()) {
        return {{"arrayValue", json::object()}};
    }
    return {{"arrayValue", {{"values", std::move(out)}}}};
}

std::string ValueCodec::orderKey(const json& value) {
    std::string out;
    appendKey(out, value);
    return out;
}

// Reads the first key without checking the value, and any kind not listed counts as Map; it relies
// on canonical input.
ValueCodec::Tag ValueCodec::tagOf(const json& value) {
    const std::string& type = value.begin().key();
    if (type == "nullValue") {
        return Tag::Null;
    }
    if (type == "booleanValue") {
        return Tag::Boolean;
    }
    if (type == "integerValue") {
        return Tag::Number;
    }
    if (type == "doubleValue") {
        return value["doubleValue"] == "NaN" ? Tag::NaN : Tag::Number;
    }
    if (type == "timestampValue") {
        return Tag::Timestamp;
    }
    if (type == "stringValue") {
        return Tag::String;
    }
    if (type == "bytesValue") {
        return Tag::Bytes;
    }
    if (type == "referenceValue") {
        return Tag::Reference;
    }
    if (type == "arrayValue") {
        return Tag::Array;
    }
    return Tag::Map;
}

// Gives nothing for another kind, but throws when the integer body itself is malformed.
std::optional<std::int64_t> ValueCodec::integerOf(const json& value) {
    if (!value.is_object() || !value.contains("integerValue")) {
        return std::nullopt;
    }
    return parseInteger(value["integerValue"]);
}

std::optional<double> ValueCodec::doubleOf(const json& value) {
    if (!value.is_object() || !value.contains("doubleValue")) {
        return std::nullopt;
    }
    const json& body = value["doubleValue"];
    if (body.is_number()) {
        return body.get<double>();
    }
    if (body == "Infinity") {
        return HUGE_VAL;
    }
    if (body == "-Infinity") {
        return -HUGE_VAL;
    }
    // Reached by "NaN", the one string left in a canonical double.
    return std::numeric_limits<double>::quiet_NaN();
}

// Written as a string because many JSON readers hold numbers as doubles and would lose digits past
// 2^53.
json ValueCodec::integerValue(std::int64_t number) {
    return {{"integerValue", std::to_string(number)}};
}

json ValueCodec::doubleValue(double number) {
    if (std::isnan(number)) {
        return {{"doubleValue", "NaN"}};
    }
    if (std::isinf(number)) {
        return {{"doubleValue", number > 0 ? "Infinity" : "-Infinity"}};
    }
    return {{"doubleValue", number}};
}

} // namespace quorvantis::backend
