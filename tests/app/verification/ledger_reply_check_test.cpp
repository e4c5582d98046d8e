/*
 * Checks two layers of reading a ledger reply. The first test runs TopLevelJsonFields and a full
 * nlohmann parse over the same documents and asks for equal values, kinds and error messages,
 * mostly with texts long enough to be set aside from the parser. The second wraps such records in
 * HTTP replies, gives them to LedgerReplyCheck and compares the fields, the decoded archive and
 * the fault reported. Faults come in two stages: one in the record ends the reading, one in the
 * archive leaves the other fields usable.
 */
#include "errors/format_error.h"
#include "format/top_level_json_fields.h"
#include "verification/ledger_reply_check.h"
#include "verification/services/sha256_hex.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fw = quorvantis::framework;
namespace vf = quorvantis::verification;

namespace {
namespace QV_UNIT_ID {

using Kind = fw::TopLevelJsonFields::Kind;
using Fault = vf::LedgerReplyFault;

// The keys looked up in each document, whatever else it holds. Cases add others, such as note or
// meta, to show that these do not disturb the result.
const std::vector<std::string> kKeys{"fileBytesB64", "fileHash", "signature", "publicKey", "pqc_algorithm"};

// Long enough to be set aside, made of the base64 alphabet.
std::string longText(char first = 'A') {
    // Repeats 26 letters from the given one, so A and a give the two cases of the alphabet;
    // another start would run out of the letters. The 300 extra characters keep the text over the
    // limit even when a case moves a few of them behind a special byte.
    std::string text;
    for (qsizetype i = 0; i < fw::TopLevelJsonFields::kSetAsideBytes + 300; ++i) {
        text += char(first + i % 26);
    }
    return text;
}

// What a parse of the whole document says of one key: the reference the reader must agree with.
struct Expected {
    Kind kind;
    std::string text;
};

// Sorts a parsed value into the reader's kinds. A document that is no object has every key absent,
// and contains comes before at because at throws for a missing key. Numbers, booleans, lists and
// objects are all other, with no text.
Expected fromFullParse(const nlohmann::ordered_json& document, const std::string& key) {
    if (!document.is_object() || !document.contains(key)) {
        return {Kind::absent, {}};
    }
    const nlohmann::ordered_json& value = document.at(key);
    if (value.is_null()) {
        return {Kind::null, {}};
    }
    if (value.is_string()) {
        return {Kind::text, value.get<std::string>()};
    }
    return {Kind::other, {}};
}

TEST(TopLevelJsonFields, AgreesWithAFullParseOnValuesAndMessages) {
    // One text in capitals and one in small letters, so that a reader mixing up two set-aside
    // texts would give a visibly different value.
    const std::string big = longText();
    const std::string other = longText('a');
    struct Row {
        std::string name;
        std::string document;
    };
    // The rows do not say whether their document is valid. The full parse in the loop below
    // decides that, so accepted and refused documents can stand side by side and a new row needs
    // just a name and a document.
    std::vector<Row> cases = {
        {"long archive among short keys",
         R"({"fileBytesB64":")" + big + R"(","fileHash":"ab","signature":"cd","publicKey":"ef"})"},
        {"long texts of other keys before and after", R"({"note":")" + other +
                                                          R"(","fileHash":"ab","fileBytesB64":")" + big +
                                                          R"(","tail":")" + other + R"("})"},
        {"a long key name", R"({")" + other + R"(":1,"fileHash":")" + big + R"("})"},
        {"a long text with an escape is read by the parser",
         R"({"fileBytesB64":")" + big + R"(\/","fileHash":"x"})"},
        {"a long text with a non-ASCII letter", R"({"fileBytesB64":")" + big + "\xc3\xa9" + R"("})"},
        {"the last of a repeated key counts", R"({"fileHash":")" + big + R"(","fileHash":"short"})"},
        {"a repeated key turning long", R"({"fileHash":"short","fileHash":")" + big + R"("})"},
        {"a key written with an escape", R"({"file\u0048ash":")" + big + R"("})"},
        {"keys inside nested values do not count",
         R"({"meta":{"fileHash":")" + big + R"("},"list":[{"signature":"x"},")" + other + R"("]})"},
        {"kinds other than text", R"({"fileHash":1.5,"signature":[")" + big +
                                      R"("],"publicKey":{},)"
                                      R"("pqc_algorithm":null,"fileBytesB64":true})"},
        {"a top-level array of long texts", R"([")" + big + R"(",")" + other + R"("])"},
        {"a top-level long text", R"(")" + big + R"(")"},
        {"a byte-order mark", "\xef\xbb\xbf"
                              R"({"fileHash":")" +
                                  big + R"("})"},
        {"short texts only", R"({"fileHash":"ab","signature":"\u00e9"})"},
        {"missing comma after a long text", R"({"fileBytesB64":")" + big + R"(" "fileHash":"ab"})"},
        {"missing colon after a long key", R"({")" + big + R"(" 1})"},
        {"long text never closed", R"({"fileBytesB64":")" + big},
        {"control character in a long text", R"({"fileBytesB64":")" + big + "\x01" + big + R"("})"},
        {"ill-formed UTF-8 in a long text", R"({"fileBytesB64":")" + big + "\xff" + R"("})"},
        {"bad escape after a long text", R"({"fileBytesB64":")" + big + R"(","x":"\q"})"},
        {"garbage after the object", R"({"fileHash":")" + big + R"("} x)"},
        {"two documents", R"({"fileHash":")" + big + R"("}{})"},
        {"empty", ""},
        {"a delete character in a long text", R"({"fileBytesB64":")" + big + "\x7f" + R"("})"},
    };
    // Long texts are passed over eight bytes at a time: each kind of byte that ends or spoils a plain text
    // is seen at every place of a word, and right at the end of the document.
    for (const std::string special : {"\\/", "\"", "\x1f", "\x7f", "\xff"}) {
        // Places 0 to 8 move the special byte back from the end of the text, one more than a word
        // of eight holds. At place 3 the text is the long one without its last 3 letters, then the
        // special byte, then 3 letters. The escaped slash and the delete character are legal in a
        // JSON string; the bare quote, the control character and the ill-formed byte make the
        // parser refuse the document.
        for (std::size_t place = 0; place < 9; ++place) {
            const std::string text = big.substr(0, big.size() - place) + special + big.substr(0, place);
            cases.push_back({"special byte " + std::to_string(int(static_cast<unsigned char>(special[0]))) +
                                 " at place " + std::to_string(place),
                             R"({"fileBytesB64":")" + text + R"(","fileHash":"ab"})"});
        }
        // Here the document stops straight after the special byte. The object is never closed, so
        // each of these must be refused, and without reading past the end.
        cases.push_back({"document ending in a special byte", R"({"fileBytesB64":")" + big + special});
    }
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Stays empty when the parser throws, which is how the loop tells a refused document from
        // an accepted one.
        std::optional<nlohmann::ordered_json> document;
        // FormatError carries the parser's message as text, as every reading of a reply does.
        QString message;
        try {
            document = nlohmann::ordered_json::parse(row.document);
        } catch (const nlohmann::json::parse_error& error) {
            message = QString::fromUtf8(error.what());
        }
        const QByteArray utf8 = QByteArray::fromStdString(row.document);
        // A refused document must make the reader's constructor throw, with the very message of
        // the full parser. Those messages give a line, a column and the last text read, so setting
        // a long text aside must not change the position or the quotation that is reported.
        if (!document) {
            try {
                fw::TopLevelJsonFields fields(utf8, kKeys);
                ADD_FAILURE() << "accepted a document the parser refuses";
            } catch (const fw::FormatError& error) {
                EXPECT_TRUE(error.message() == message) << error.message().toStdString();
            }
            continue;
        }
        const fw::TopLevelJsonFields fields(utf8, kKeys);
        // For a top-level list or text this is false, and the loop below then expects each key to
        // be absent.
        EXPECT_EQ(fields.isObject(), document->is_object());
        for (const std::string& key : kKeys) {
            SCOPED_TRACE(key);
            const Expected expected = fromFullParse(*document, key);
            EXPECT_EQ(fields.field(key).kind, expected.kind);
            // Compared as UTF-8 bytes, so a letter written as an escape and the same letter
            // written directly give the same text.
            EXPECT_EQ(fields.field(key).text.toStdString(), expected.text);
        }
    }
}

// The content type decides how the body's bytes are read: the cases below expect UTF-8 for
// application/json and Latin-1 for text/plain.
fw::HttpResponse replyOf(const char* contentType, std::string body) {
    fw::HttpResponse response;
    response.statusCode = 200;
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", contentType));
    response.body = QByteArray::fromStdString(body);
    return response;
}

// archiveValue goes in as raw JSON, so a caller brings its own quotes for a text and can also pass
// null or 12. The fingerprint is quoted here. The other three values are fixed, and the test
// compares against them further down.
std::string record(const std::string& archiveValue, const std::string& fileHash = "ab") {
    return R"({"fileBytesB64":)" + archiveValue + R"(,"fileHash":")" + fileHash +
           R"(","signature":"5369","publicKey":"4b4559","pqc_algorithm":"ML-DSA-87"})";
}

TEST(LedgerReplyCheck, ReadsGoodRepliesAndStopsAtTheFirstBadPart) {
    // 6000 bytes: 8000 characters of base64, set aside from the parser.
    QByteArray archive(6000, Qt::Uninitialized);
    // As 7 is odd, the pattern passes through all 256 byte values before it repeats. Byte 36 is 36
    // * 7 + 3 = 255 and opens a group of three, so the base64 text is sure to hold a slash for the
    // next step.
    for (qsizetype i = 0; i < archive.size(); ++i) {
        archive[i] = char((i * 7 + 3) & 0xFF);
    }
    const std::string base64 = archive.toBase64().toStdString();
    std::string escapedSlash = base64;
    // JSON allows a slash to be written with a backslash before it, so this text must decode to
    // the same archive. Without a slash in the text, find would give npos and replace would throw.
    escapedSlash.replace(escapedSlash.find('/'), 1, "\\/");

    // Each row gives a body and what must come of it. For truncated base64, 6000 bytes make
    // exactly 8000 characters, so dropping one leaves 7999, no multiple of four. In YR== the R
    // stands for 010001: its first two bits finish the single byte, and the remaining 0001 should
    // be zero, so strict decoding refuses it. A null archive means a proof without a file, which
    // is no fault.
    const struct {
        const char* name;
        const char* contentType;
        std::string body;
        std::optional<Fault> recordError;
        std::optional<Fault> archiveError;
        bool proofOnly;
        QByteArray archive;
        QString fileHash;
    } cases[] = {
        {"archive set aside", "application/json", record('"' + base64 + '"'), std::nullopt, std::nullopt,
         false, archive, "ab"},
        {"archive with an escaped slash", "application/json", record('"' + escapedSlash + '"'), std::nullopt,
         std::nullopt, false, archive, "ab"},
        {"archive read as latin-1", "text/plain", record('"' + base64 + '"'), std::nullopt, std::nullopt,
         false, archive, "ab"},
        {"empty archive", "application/json", record(R"("")"), std::nullopt, std::nullopt, false,
         QByteArray(""), "ab"},
        {"proof only", "application/json", record("null"), std::nullopt, std::nullopt, true, {}, "ab"},
        {"truncated base64",
         "application/json",
         record('"' + base64.substr(0, base64.size() - 1) + '"'),
         std::nullopt,
         Fault{Fault::Kind::notBase64, "fileBytesB64"},
         false,
         {},
         "ab"},
        {"base64 with bits past its end",
         "application/json",
         record(R"("YR==")"),
         std::nullopt,
         Fault{Fault::Kind::notBase64, "fileBytesB64"},
         false,
         {},
         "ab"},
        {"ill-formed UTF-8 inside the archive",
         "application/json",
         record('"' + base64.substr(0, 4000) + "\xff" + base64.substr(4000) + '"'),
         std::nullopt,
         Fault{Fault::Kind::notBase64, "fileBytesB64"},
         false,
         {},
         "ab"},
        {"ill-formed UTF-8 in the fingerprint is replaced",
         "application/json",
         record("null", "ab\xff"),
         std::nullopt,
         std::nullopt,
         true,
         {},
         QStringLiteral("ab\uFFFD")},
        {"latin-1 fingerprint",
         "text/plain",
         record("null", "\xe9"),
         std::nullopt,
         std::nullopt,
         true,
         {},
         QStringLiteral("\u00e9")},
        {"archive a number",
         "application/json",
         record("12"),
         Fault{Fault::Kind::notTextOrNull, "fileBytesB64"},
         std::nullopt,
         false,
         {},
         {}},
        {"html page",
         "text/html",
         "<html><body>" + base64 + "</body></html>",
         Fault{Fault::Kind::notJson, {}},
         std::nullopt,
         false,
         {},
         {}},
        {"syntax error after the archive",
         "application/json",
         record('"' + base64 + "\" x"),
         Fault{Fault::Kind::notJson, {}},
         std::nullopt,
         false,
         {},
         {}},
        {"not an object",
         "application/json",
         '[' + record("null") + ']',
         Fault{Fault::Kind::notAnObject, {}},
         std::nullopt,
         false,
         {},
         {}},
        {"signature a number",
         "application/json",
         R"({"fileBytesB64":null,"fileHash":"ab","signature":5,"publicKey":"4b4559"})",
         Fault{Fault::Kind::notText, "signature"},
         std::nullopt,
         false,
         {},
         {}},
        {"algorithm a list",
         "application/json",
         R"({"fileHash":"ab","signature":"5369","publicKey":"4b4559","pqc_algorithm":[]})",
         Fault{Fault::Kind::notTextOrNull, "pqc_algorithm"},
         std::nullopt,
         false,
         {},
         {}},
        {"no fingerprint",
         "application/json",
         R"({"fileBytesB64":")" + base64 + R"(","signature":"s"})",
         Fault{Fault::Kind::missingField, "fileHash"},
         std::nullopt,
         false,
         {},
         {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const vf::LedgerReplyCheck check =
            vf::LedgerReplyCheck::fromResponse(replyOf(row.contentType, row.body));
        // The fault must name the first part that fails. The row without a fingerprint lacks the
        // public key too, yet fileHash is the field expected.
        EXPECT_EQ(check.recordError, row.recordError);
        // After a record fault the other fields are not compared. Testing the actual fault as well
        // keeps an unexpected one, already reported above, from causing a string of further
        // failures.
        if (row.recordError || check.recordError) {
            continue;
        }
        // These are checked before the archive's fault is considered, so a reply with bad base64
        // must still give its fingerprint, signature and key.
        EXPECT_EQ(check.fileHash, row.fileHash);
        EXPECT_EQ(check.signature, QStringLiteral("5369"));
        EXPECT_EQ(check.publicKey, QStringLiteral("4b4559"));
        EXPECT_EQ(check.pqcAlgorithm, QStringLiteral("ML-DSA-87"));
        EXPECT_EQ(check.proofOnly, row.proofOnly);
        EXPECT_EQ(check.archiveError, row.archiveError);
        if (row.archiveError || check.archiveError) {
            continue;
        }
        EXPECT_TRUE(check.archive == row.archive);
        // The hash is computed over the decoded bytes, not the base64 text, and is independent of
        // the fileHash the reply claims: the rows claim ab and no fault is expected for the
        // difference. A proof without an archive has nothing to hash.
        EXPECT_EQ(check.computedHash, row.proofOnly ? QString() : vf::sha256Hex(row.archive));
    }
}

} // namespace QV_UNIT_ID
} // namespace
