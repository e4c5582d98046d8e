/*
 * Pins the byte output of encodeCbor with two tables, one of values with their expected hex and
 * one of values it must refuse with the exact message. The first two tests walk these tables
 * directly. The third encodes the first table again, hands the hex to a Python script using cbor2,
 * and compares what comes back as text. For that, describe() here and its twin in the script must
 * print the same characters for the same value. Both tables are built once and read by reference,
 * so an index means the same case throughout.
 */
#include "../../support/python_runner.h"
#include "cbor_encoder.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using quorvantis::proofs::CborTag;
using quorvantis::proofs::CborValue;
using quorvantis::proofs::encodeCbor;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

using List = CborValue::List;
using Map = CborValue::Map;

// The first integer past the accepted range. A negative value n is carried as the argument -1 - n,
// so -2^53 has the argument 2^53 - 1 and still encodes, while +2^53 is refused. This is why the
// smallest accepted integer is one further from zero than the largest.
constexpr std::int64_t kTwoPow53 = std::int64_t{1} << 53;

// The hex of a CBOR text string short enough for a one-byte head.
std::string shortText(const std::string& text) {
    // 0x60 marks a text string and the low five bits hold its byte length, so "pq" gives 62 70 71.
    // This holds up to 23 bytes: at 24 the sum is 0x78, which means that a separate length byte
    // follows. The 24-character row therefore spells out its head "78 18" by hand.
    return QByteArray(1, static_cast<char>(0x60 + text.size())).toHex().toStdString() +
           QByteArray::fromStdString(text).toHex().toStdString();
}

// Repeats whole hex pairs, so repeatHex("ab", 24) stands for 24 bytes and not 24 digits. A count
// of zero gives an empty string.
std::string repeatHex(const std::string& hex, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += hex;
    }
    return out;
}

// 25 is past the 23 elements that fit in a one-byte head, so the list starts with 98 19. The last
// two elements, 24 and 25, also outgrow one byte and appear as 18 18 and 18 19.
List oneToTwentyFive() {
    List list;
    for (int i = 1; i <= 25; ++i) {
        list.emplace_back(i);
    }
    return list;
}

// One value with the bytes it must produce. The name is shown only when a check fails, through
// SCOPED_TRACE.
struct EncodingCase {
    // Also labels the case in the comparison with cbor2, where a bare index would say little.
    const char* name;
    CborValue value;
    std::string expectedHex; // spaces are ignored
};

// The rows sit on both sides of each change of head size: 23 and 24, 255 and 256, 65535 and 65536,
// 2^32 - 1 and 2^32. Negative rows do the same for the argument -1 - n: -50 has the argument 49,
// or 0x31, which needs one extra byte and gives 38 31. Map rows list their keys out of order where
// sorting matters, and the expected hex shows them sorted by their encoded bytes. That puts "b"
// (61 62) before "aa" (62 61 61), because the length is part of the first byte.
const std::vector<EncodingCase>& encodingCases() {
    // Built on the first call and kept, so the tests share one vector. A new row also goes through
    // the cbor2 comparison, so it must use a type that both describe functions know.
    static const std::vector<EncodingCase> cases{
        {"zero", 0, "00"},
        {"largest one-byte head", 23, "17"},
        {"smallest 1-byte argument", 24, "18 18"},
        {"largest 1-byte argument", 255, "18 ff"},
        {"smallest 2-byte argument", 256, "19 01 00"},
        {"largest 2-byte argument", 65535, "19 ff ff"},
        {"smallest 4-byte argument", 65536, "1a 00 01 00 00"},
        {"largest 4-byte argument", std::int64_t{4294967295}, "1a ff ff ff ff"},
        {"smallest 8-byte argument", std::int64_t{4294967296}, "1b 00 00 00 01 00 00 00 00"},
        {"largest integer", kTwoPow53 - 1, "1b 00 1f ff ff ff ff ff ff"},
        {"minus one", -1, "20"},
        {"minus 24", -24, "37"},
        {"minus 25", -25, "38 18"},
        {"minus 50", -50, "38 31"},
        {"minus 256", -256, "38 ff"},
        {"minus 257", -257, "39 01 00"},
        {"minus 2^32 - 1", -std::int64_t{4294967297}, "3b 00 00 00 01 00 00 00 00"},
        {"smallest integer", -kTwoPow53, "3b 00 1f ff ff ff ff ff ff"},
        {"null", nullptr, "f6"},
        {"false", false, "f4"},
        {"true", true, "f5"},
        {"empty map", Map{}, "a0"},
        {"empty list", List{}, "80"},
        {"empty bytes", QByteArray(), "40"},
        {"empty text", "", "60"},
        {"bytes", QByteArray::fromHex("010203"), "43 01 02 03"},
        {"24 bytes", QByteArray(24, '\xab'), "58 18" + repeatHex("ab", 24)},
        {"256 bytes", QByteArray(256, '\x00'), "59 01 00" + repeatHex("00", 256)},
        {"ascii text", "IETF", "64 49 45 54 46"},
        {"text measured in UTF-8 bytes", "é", "62 c3 a9"},
        {"three-byte character", "€", "63 e2 82 ac"},
        {"character outside the BMP", "🙂", "64 f0 9f 99 82"},
        {"24-character text", "abcdefghijklmnopqrstuvwx",
         "78 18" + QByteArray("abcdefghijklmnopqrstuvwx").toHex().toStdString()},
        {"nested lists", List{1, List{2, 3}, List{4, 5}}, "83 01 82 02 03 82 04 05"},
        {"25 elements", oneToTwentyFive(),
         "98 19 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 18 18 19"},
        {"sorted integer keys", Map{{1, 2}, {3, 4}}, "a2 01 02 03 04"},
        {"positive keys before negative", Map{{-1, "x"}, {3, "y"}, {1, "z"}},
         "a3 01 61 7a 03 61 79 20 61 78"},
        {"shorter text keys first", Map{{"proof", 1}, {"pq", 2}, {"pcap", 3}},
         "a3" + shortText("pq") + "02" + shortText("pcap") + "03" + shortText("proof") + "01"},
        {"integer keys before text keys", Map{{"a", 1}, {10, 2}}, "a2 0a 02 61 61 01"},
        {"small integer keys before large", Map{{256, 0}, {24, 0}, {23, 0}}, "a3 17 00 18 18 00 19 01 00 00"},
        // Bytewise order, not length first: the three-byte key 256 precedes the two-byte "a".
        {"longer integer key before short text", Map{{"a", 0}, {256, 0}}, "a2 19 01 00 00 61 61 00"},
        {"long positive key before negative", Map{{-1, 0}, {1000, 0}}, "a2 19 03 e8 00 20 00"},
        {"equal-length texts in byte order", Map{{"b", 0}, {"a", 0}}, "a2 61 61 00 61 62 00"},
        {"shorter text before smaller first letter", Map{{"aa", 0}, {"b", 0}}, "a2 61 62 00 62 61 61 00"},
        {"non-ASCII key by its UTF-8 bytes", Map{{"é", 0}, {"z", 0}}, "a2 61 7a 00 62 c3 a9 00"},
        {"maps sorted at every depth", List{Map{{2, Map{{"b", 1}, {"a", 2}}}, {1, List{}}}},
         "81 a2 01 80 02 a2 61 61 02 61 62 01"},
        {"capsule top-level key order",
         Map{{"pcap", nullptr},
             {"created", nullptr},
             {"exporter", nullptr},
             {"proof", nullptr},
             {"pq", nullptr},
             {"disclosure", nullptr},
             {"timestamp", nullptr},
             {"seal", nullptr},
             {"telemetry", nullptr}},
         "a9" + shortText("pq") + "f6" + shortText("pcap") + "f6" + shortText("seal") + "f6" +
             shortText("proof") + "f6" + shortText("created") + "f6" + shortText("exporter") + "f6" +
             shortText("telemetry") + "f6" + shortText("timestamp") + "f6" + shortText("disclosure") + "f6"},
        {"protected header", Map{{3, "application/pcapc+cbor"}, {1, -50}},
         "a2 01 38 31 03 76" + QByteArray("application/pcapc+cbor").toHex().toStdString()},
        {"COSE_Sign1 tag", CborTag(18, List{}), "d2 80"},
        {"self-described tag", CborTag(55799, CborTag(18, List{QByteArray(), Map{}})),
         "d9 d9 f7 d2 82 40 a0"},
        {"tag with a 2-byte number", CborTag(1000, "x"), "d9 03 e8 61 78"},
        {"tag with a 4-byte number", CborTag(100000, 0), "da 00 01 86 a0 00"},
    };
    return cases;
}

// A value that must be refused. The message is compared in full, so a change of wording in the
// encoder has to be repeated here.
struct ErrorCase {
    const char* name;
    CborValue value;
    std::string expectedMessage;
};

// Besides single faults, the rows fix which fault is reported when there are several. A map's keys
// are checked before its values: {1: 1.5, false: 0} reports the key and not the double. Duplicates
// also come before values, so {1: 1.5, 1: 0} reports the duplicate. In a list the earlier element
// wins, so [1.5, 2^53] reports the double.
const std::vector<ErrorCase>& errorCases() {
    // The number in parentheses is the argument, not the value given. For -2^53 - 1 the argument
    // is -1 - (-2^53 - 1) = 2^53, so that row shares this message with +2^53. In the same way the
    // smallest 64-bit integer is reported as 9223372036854775807.
    static const std::string rangeOf2Pow53 = "CBOR : argument hors limites (9007199254740992)";
    // Covers booleans, null, lists, bytes, doubles and tags used as keys. An integer key outside
    // the range gets the range message instead.
    static const std::string keyError = "CBOR : clé de map entière ou texte attendue";
    static const std::string duplicateError = "CBOR : clé de map dupliquée";
    // The same text is expected at the root, deep inside nested maps and lists, and inside a tag,
    // so the message carries no position.
    static const std::string doubleError = "CBOR : type non pris en charge (double)";
    static const std::vector<ErrorCase> cases{
        {"2^53", kTwoPow53, rangeOf2Pow53},
        {"-2^53 - 1 shows -1 - value", -kTwoPow53 - 1, rangeOf2Pow53},
        {"largest 64-bit integer", std::numeric_limits<std::int64_t>::max(),
         "CBOR : argument hors limites (9223372036854775807)"},
        {"smallest 64-bit integer", std::numeric_limits<std::int64_t>::min(),
         "CBOR : argument hors limites (9223372036854775807)"},
        {"negative tag number", CborTag(-1, 0), "CBOR : argument hors limites (-1)"},
        {"tag number 2^53", CborTag(kTwoPow53, 0), rangeOf2Pow53},
        {"out-of-range integer key", Map{{kTwoPow53, 0}}, rangeOf2Pow53},
        {"double", 1.5, doubleError},
        {"double deep in the tree", Map{{"a", List{0, Map{{1, 0.0}}}}}, doubleError},
        {"double inside a tag", CborTag(18, 2.0), doubleError},
        {"boolean key alone", Map{{true, 0}}, keyError},
        {"null key alone", Map{{nullptr, 0}}, keyError},
        {"list key", Map{{1, 0}, {List{}, 0}}, keyError},
        {"bytes key", Map{{QByteArray("a"), 0}}, keyError},
        {"double key", Map{{1.0, 0}}, keyError},
        {"tag key", Map{{CborTag(18, 1), 0}}, keyError},
        {"keys are checked before values", Map{{1, 1.5}, {false, 0}}, keyError},
        {"duplicate integer keys", Map{{1, 0}, {2, 0}, {1, 1}}, duplicateError},
        {"duplicate text keys", Map{{"a", 0}, {"a", 0}}, duplicateError},
        {"duplicates found before values are encoded", Map{{1, 1.5}, {1, 0}}, duplicateError},
        {"duplicate in a nested map", List{Map{{"x", Map{{"é", 0}, {"é", 1}}}}}, duplicateError},
        {"first failure in tree order wins", List{1.5, kTwoPow53}, doubleError},
    };
    return cases;
}

TEST(CborEncoder, WritesTheDeterministicEncoding) {
    for (const EncodingCase& c : encodingCases()) {
        SCOPED_TRACE(c.name);
        // Both sides end up as hex with a space between bytes. The expected text may thus mix
        // spaced literals with unspaced output from shortText or repeatHex, and a mismatch prints
        // in readable byte pairs.
        EXPECT_EQ(encodeCbor(c.value).toHex(' ').toStdString(),
                  QByteArray::fromHex(QByteArray::fromStdString(c.expectedHex)).toHex(' ').toStdString());
    }
}

TEST(CborEncoder, RefusesWhatItCannotEncode) {
    for (const ErrorCase& c : errorCases()) {
        SCOPED_TRACE(c.name);
        try {
            // Reaching the next line means that the value was accepted. ADD_FAILURE records this
            // without leaving the loop, so the remaining rows still run.
            const QByteArray bytes = encodeCbor(c.value);
            ADD_FAILURE() << "encoded as " << bytes.toHex(' ').toStdString();
        } catch (const std::invalid_argument& error) {
            // Only std::invalid_argument is caught. An exception of another type leaves the loop
            // and fails the whole test.
            EXPECT_EQ(std::string(error.what()), c.expectedMessage);
        }
    }
}

// The same value description the checker script prints, so both sides can be compared as text.
std::string describe(const CborValue& value) {
    // The visitor is instantiated once per alternative of the variant, and if constexpr discards
    // the branches that don't fit. Without it, a call such as v.toHex() would have to compile for
    // a bool too. The result must contain no space or newline, because the test splits the
    // script's output on both.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                // Hex keeps arbitrary bytes printable, and the h and t prefixes keep bytes and
                // text with the same content apart.
                return "h'" + v.toHex().toStdString() + "'";
            } else if constexpr (std::is_same_v<T, QString>) {
                // Goes through UTF-8 because the script encodes its strings the same way: "é" is
                // t'c3a9' on both sides.
                return "t'" + v.toUtf8().toHex().toStdString() + "'";
            } else if constexpr (std::is_same_v<T, List>) {
                std::string out = "[";
                for (const CborValue& element : v) {
                    // The comma follows each element, the last one included, as in the script: [1,
                    // 2] is described as [1,2,] and an empty list as [].
                    out += describe(element) + ",";
                }
                return out + "]";
            } else if constexpr (std::is_same_v<T, Map>) {
                std::vector<std::string> entries;
                for (const auto& [key, entryValue] : v) {
                    entries.push_back(describe(key) + ":" + describe(entryValue));
                }
                // The map here keeps its entries in another order than the decoded one, so both
                // sides sort the finished entry strings. Texts and bytes are already hex, which
                // leaves only ASCII characters, and C++ and Python order those alike.
                std::sort(entries.begin(), entries.end());
                std::string out = "{";
                for (const std::string& entry : entries) {
                    out += entry + ",";
                }
                return out + "}";
            } else if constexpr (std::is_same_v<T, CborTag>) {
                return "tag(" + std::to_string(v.tag()) + "," + describe(v.value()) + ")";
            } else {
                // The script raises TypeError for a type it doesn't know and has no such word to
                // print, so a value that lands here cannot match.
                return "unexpected";
            }
        },
        value.variant());
}

// For each line of hex on standard input: the decoded value described as above, then the value
// encoded again by cbor2 with every map sorted by its encoded keys (the deterministic order).
constexpr char kDecodeAndReencode[] = R"PY(
import sys, cbor2

def describe(v):
    if v is None: return "null"
    if isinstance(v, bool): return "true" if v else "false"
    if isinstance(v, int): return str(v)
    if isinstance(v, bytes): return "h'" + v.hex() + "'"
    if isinstance(v, str): return "t'" + v.encode("utf-8").hex() + "'"
    if isinstance(v, list): return "[" + "".join(describe(x) + "," for x in v) + "]"
    if isinstance(v, dict):
        return "{" + "".join(e + "," for e in sorted(describe(k) + ":" + describe(x) for k, x in v.items())) + "}"
    if isinstance(v, cbor2.CBORTag): return "tag(%d,%s)" % (v.tag, describe(v.value))
    raise TypeError(type(v))

def deterministic(v):
    if isinstance(v, list): return [deterministic(x) for x in v]
    if isinstance(v, dict):
        items = sorted(((deterministic(k), deterministic(x)) for k, x in v.items()), key=lambda kv: cbor2.dumps(kv[0]))
        return dict(items)
    if isinstance(v, cbor2.CBORTag): return cbor2.CBORTag(v.tag, deterministic(v.value))
    return v

for line in sys.stdin.read().split():
    raw = bytes.fromhex(line)
    value = cbor2.loads(raw)
    # cbor2 unwraps the self-described tag; put it back so both sides see the same tree.
    if raw.startswith(bytes.fromhex("d9d9f7")):
        value = cbor2.CBORTag(55799, value)
    print(describe(value), cbor2.dumps(deterministic(value)).hex())
)PY";

// Each case must pass two comparisons: cbor2 has to read back the value that went in, and its own
// encoding with sorted keys has to give the same bytes. The second one checks head sizes and key
// order without relying on the hex typed into the table.
TEST(CborEncoder, AnIndependentDecoderReadsTheSameValuesAndFindsThemDeterministic) {
    const auto python = PythonRunner::find({QStringLiteral("cbor2")});
    if (!python) {
        GTEST_SKIP() << "python3 with cbor2 is not available";
    }
    QByteArray input;
    for (const EncodingCase& c : encodingCases()) {
        // One line of unbroken hex per case, in table order. The script splits its input on
        // whitespace, so a separator between bytes would turn one case into several.
        input += encodeCbor(c.value).toHex() + "\n";
    }
    const auto result = python->run(QString::fromLatin1(kDecodeAndReencode), {}, input);
    // Without a clean exit the output may be partial, so the test stops here and shows the
    // script's error text.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Trimming removes the final newline, which would otherwise add an empty last entry and break
    // the count below.
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    // Lines are matched to cases by index alone, so the counts must agree before the loop reads
    // lines[i].
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(encodingCases().size()));
    for (std::size_t i = 0; i < encodingCases().size(); ++i) {
        const EncodingCase& c = encodingCases()[i];
        SCOPED_TRACE(c.name);
        const QList<QByteArray> fields = lines[static_cast<qsizetype>(i)].split(' ');
        // Exactly the description and the re-encoded hex. More fields would mean that a space got
        // into a description.
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields[0].toStdString(), describe(c.value));
        // The script rebuilds each map with its keys sorted by their encoded form, and a Python
        // dict keeps insertion order, so cbor2 writes them in that order.
        EXPECT_EQ(fields[1], encodeCbor(c.value).toHex());
    }
}

} // namespace QV_UNIT_ID
} // namespace
