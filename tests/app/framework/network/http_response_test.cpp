/*
 * Checks how a reply body is turned into text, JSON and UTF-8 bytes according to its Content-Type
 * header. Each test builds a reply through one helper, then calls the reading methods on it and
 * compares results or expects a FormatError. The tables pair a header with raw bytes, so the
 * charset rule is what decides each outcome: a known declared charset wins, JSON without one is
 * read as UTF-8, and the rest falls back to Latin-1. The last test checks buffer identity instead
 * of content.
 */
#include "errors/format_error.h"
#include "network/http_response.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

// A null contentType leaves the header out altogether, which is how the "no content type" rows are
// made; an empty string would still add a header.
fw::HttpResponse replyOf(const char* contentType, QByteArray body) {
    fw::HttpResponse response;
    response.statusCode = 200;
    if (contentType != nullptr) {
        response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", contentType));
    }
    response.body = std::move(body);
    return response;
}

TEST(HttpResponse, DecodesByContentTypeWithLatin1WhenNoCharsetApplies) {
    // The two encodings differ in length: é takes two bytes in UTF-8 and one (E9) in Latin-1.
    // Reading the UTF-8 bytes as Latin-1 would give "cafÃ©", so a wrong charset choice can't pass
    // by chance.
    const QByteArray utf8 = QStringLiteral("café").toUtf8();
    const QByteArray latin1 = QStringLiteral("café").toLatin1();
    const struct {
        const char* name;
        const char* contentType;
        QByteArray body;
    } cases[] = {
        {"json without charset", "application/json", utf8},
        {"json, other parameter", "Application/JSON; boundary=x", utf8},
        {"declared utf-8", "text/plain; charset=utf-8", utf8},
        {"declared latin-1 on json", "application/json; charset=ISO-8859-1", latin1},
        {"declared in quotes", "text/plain; charset=\"iso-8859-1\"", latin1},
        {"unknown charset", "application/json; charset=x-unheard-of", latin1},
        {"plain text without charset", "text/plain", latin1},
        {"no content type", nullptr, latin1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(replyOf(row.contentType, row.body).textByContentType(), QStringLiteral("café"));
    }
}

TEST(HttpResponse, ParsesJsonFromTheDecodedText) {
    // The capital É is a single byte C9 here, followed by an ASCII letter, which is ill-formed as
    // UTF-8. The header-driven reading therefore succeeds where the plain one must throw.
    const auto latin1 = replyOf("text/plain", QStringLiteral(R"({"title":"Été"})").toLatin1());
    EXPECT_EQ(latin1.jsonByContentType()["title"], "Été");
    // The framework's own reading takes the bytes as UTF-8 and fails on them.
    EXPECT_THROW(latin1.json(), fw::FormatError);
    EXPECT_THROW(replyOf("application/json", "{\"title\":").jsonByContentType(), fw::FormatError);
}

TEST(HttpResponse, JsonThatDoesNotReadIsAFormatError) {
    QFile overflow(QStringLiteral(QV_SOURCE_DIR "/tests/data/framework/reply_number_out_of_range.json"));
    ASSERT_TRUE(overflow.open(QIODevice::ReadOnly));
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"a number past any double", overflow.readAll()},
        {"a number past any double inside an object", "{\"n\":1e400}"},
        {"empty", ""},
    };
    // Both readings must report the failure as FormatError, so a caller needs one catch for
    // malformed, out-of-range and empty bodies alike.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto reply = replyOf("text/plain; charset=iso-8859-1", row.body);
        EXPECT_THROW(reply.jsonByContentType(), fw::FormatError);
        EXPECT_THROW(reply.json(), fw::FormatError);
    }
}

TEST(HttpResponse, Utf8ByContentTypeIsTheDecodedTextAsUtf8) {
    const QByteArray utf8 = QStringLiteral("{\"t\":\"café ✓\"}").toUtf8();
    const QByteArray latin1 = QStringLiteral("{\"t\":\"café\"}").toLatin1();
    // The encoder writes no byte-order mark by default, so the charset in the header is all that
    // tells the reader the byte order.
    QStringEncoder toUtf16(QStringEncoder::Utf16LE);
    const QByteArray utf16 = toUtf16(QStringLiteral("{\"t\":\"é\"}"));
    const struct {
        const char* name;
        const char* contentType;
        QByteArray body;
    } cases[] = {
        {"json, valid utf-8", "application/json", utf8},
        {"json, ascii", "application/json", "{\"t\":1}"},
        {"json, empty body", "application/json", ""},
        {"json, ill-formed utf-8 is replaced", "application/json", "{\"t\":\"a\xff\xfe b\xc3\"}"},
        {"json, encoded surrogate is replaced", "application/json", "{\"t\":\"\xed\xa0\x80\"}"},
        {"json, overlong form is replaced", "application/json", "{\"t\":\"\xc0\xaf\"}"},
        {"json, byte-order mark is dropped", "application/json", "\xef\xbb\xbf{\"t\":1}"},
        {"declared utf-8, ill-formed", "text/plain; charset=UTF-8", "a\x80"},
        {"declared latin-1", "application/json; charset=ISO-8859-1", latin1},
        {"declared latin-1, every high byte", "text/plain; charset=latin1", "\x80\x9f\xa0\xe9\xff"},
        {"declared utf-16", "application/json; charset=utf-16le", utf16},
        {"unknown charset reads as latin-1", "application/json; charset=x-unheard-of", latin1},
        {"plain text without charset", "text/plain", latin1},
        {"no content type", nullptr, "\xc3\xa9"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const fw::HttpResponse response = replyOf(row.contentType, row.body);
        // The expected bytes are derived from textByContentType() and not spelled out, so this
        // holds the two methods to the same result, including where ill-formed input is replaced.
        // For the high-byte row, five Latin-1 bytes become ten bytes of UTF-8.
        EXPECT_EQ(response.utf8ByContentType(), response.textByContentType().toUtf8());
    }
}

TEST(HttpResponse, ABodyThatIsItsOwnUtf8IsNotCopied) {
    const fw::HttpResponse json = replyOf("application/json", QStringLiteral("{\"t\":\"été\"}").toUtf8());
    // Equal pointers mean that the result shares the body's buffer. constData() is used because
    // data() on a non-const QByteArray could detach and make a copy of its own.
    EXPECT_EQ(json.utf8ByContentType().constData(), json.body.constData());
    // This header names no charset and isn't JSON, so the body counts as Latin-1. Pure ASCII has
    // the same bytes in UTF-8, and the buffer can still be shared.
    const fw::HttpResponse ascii = replyOf("text/html", "<p>ok</p>");
    EXPECT_EQ(ascii.utf8ByContentType().constData(), ascii.body.constData());
}

} // namespace QV_UNIT_ID
} // namespace
