#include "errors/format_error.h"
#include "notarisation/digest.h"
#include "proofs/source/archive_reply_reader.h"
#include "proofs/source/proof_archive_source.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using quorvantis::framework::FormatError;
using quorvantis::proofs::ArchiveReplyReader;
using quorvantis::proofs::ProofArchiveSource;

namespace {
namespace QV_UNIT_ID {

// What the reader makes of body cut into pieces at the given ends: the archive, or none when it refuses.
struct Reading {
    std::optional<ArchiveReplyReader::Archive> archive;
    QByteArray body;
};

Reading readInPieces(const QByteArray& body, const std::vector<qsizetype>& cuts) {
    ArchiveReplyReader reader;
    reader.expect(std::nullopt);
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        reader.read(QByteArrayView(body).sliced(from, cut - from));
        from = cut;
    }
    reader.read(QByteArrayView(body).sliced(from));
    Reading reading{std::nullopt, reader.body()};
    try {
        reading.archive = reader.archive();
    } catch (const FormatError&) {
    }
    return reading;
}

// The whole body's verdict, which every cutting must give.
std::optional<QByteArray> wholeVerdict(const QByteArray& body) {
    try {
        return ProofArchiveSource::archiveOfReply(body);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

void expectSameVerdict(const QByteArray& body, const std::vector<qsizetype>& cuts) {
    const Reading reading = readInPieces(body, cuts);
    const std::optional<QByteArray> expected = wholeVerdict(body);
    ASSERT_EQ(reading.archive.has_value(), expected.has_value());
    if (expected) {
        EXPECT_EQ(reading.archive->bytes, *expected);
        if (reading.archive->sha256) {
            EXPECT_EQ(*reading.archive->sha256, quorvantis::notarisation::sha256(*expected));
        }
    }
}

struct ReplyCase {
    const char* body;
    // Whether the archive is read as it arrives (and hashed), rather than from the whole body at the end.
    bool streamed;
};

// Every case cut at each place once and byte by byte: the reader gives the archive, or refuses, exactly
// as the whole body is read.
TEST(ArchiveReplyReader, EveryCuttingGivesTheWholeBodysArchiveOrRefusal) {
    const ReplyCase cases[] = {
        {R"({"fileBytesB64":"UVJBUg=="})", true},
        {R"({"fileBytesB64":"UVJBUgAA","fileHash":"x"})", true},
        {R"({"fileBytesB64":"UVJBUQ=="  , "note" : {"fileBytesB64":"AAAA"}})", true},
        {R"({"fileBytesB64":""})", true},
        // An escape, another first member, white space before it, a later member of the same name.
        {R"({"fileBytesB64":"UVJ\/"})", false},
        {R"({"fileHash":"x","fileBytesB64":"UVJBUg=="})", false},
        {R"( {"fileBytesB64":"UVJBUg=="})", false},
        {R"({"fileBytesB64":"AAAA","fileBytesB64":"UVJBUg=="})", false},
        // Refused: short, a space, padding inside or not canonical, text after the padding, not closed,
        // a later null, text after the object, a truncated object.
        {R"({"fileBytesB64":"UVJBUg"})", false},
        {R"({"fileBytesB64":"UVJ BUg=="})", false},
        {R"({"fileBytesB64":"UV==UVJB"})", false},
        {R"({"fileBytesB64":"UVJBUh=="})", false},
        {R"({"fileBytesB64":"UVJBUg==AAAA"})", false},
        {R"({"fileBytesB64":"UVJBUg==)", false},
        {R"({"fileBytesB64":"UVJBUg==","fileBytesB64":null})", false},
        {R"({"fileBytesB64":"UVJBUg=="} x)", false},
        {R"({"fileBytesB64":"UVJBUg==")", false},
        {R"({"fileBytesB64)", false},
        {"", false},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.body);
        const QByteArray body(c.body);
        const Reading atOnce = readInPieces(body, {});
        EXPECT_EQ(atOnce.archive && atOnce.archive->sha256.has_value(), c.streamed);
        if (!c.streamed) {
            EXPECT_EQ(atOnce.body, body);
        }
        std::vector<qsizetype> everyByte;
        for (qsizetype cut = 0; cut <= body.size(); ++cut) {
            SCOPED_TRACE(cut);
            expectSameVerdict(body, {cut});
            everyByte.push_back(cut);
        }
        expectSameVerdict(body, everyByte);
    }
}

QByteArray patterned(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = char((i * 7919 + i / 251) & 0xFF);
    }
    return bytes;
}

// A long archive in pieces of odd sizes, with a length announced or not; an escape or a bad character deep
// in the text leaves the reader to the whole body, which it gives back as it came.
TEST(ArchiveReplyReader, ALongArchiveIsReadAsItArrivesAndAnyOddityFallsBackToTheWholeBody) {
    const QByteArray archive = patterned(300001);
    const QByteArray text = archive.toBase64();
    const QByteArray body = R"({"fileBytesB64":")" + text + R"(","fileHash":"x"})";
    for (const qsizetype piece : {qsizetype(7), qsizetype(4096), qsizetype(65536)}) {
        for (const bool announced : {false, true}) {
            SCOPED_TRACE(piece);
            ArchiveReplyReader reader;
            reader.expect(announced ? std::optional<qint64>(body.size()) : std::nullopt);
            for (qsizetype from = 0; from < body.size(); from += piece) {
                reader.read(QByteArrayView(body).sliced(from, std::min(piece, body.size() - from)));
            }
            EXPECT_EQ(reader.body(), body.first(ArchiveReplyReader::kHeadBytes));
            const ArchiveReplyReader::Archive read = reader.archive();
            EXPECT_EQ(read.bytes, archive);
            EXPECT_EQ(read.sha256, std::optional(quorvantis::notarisation::sha256(archive)));
        }
    }
    QByteArray escaped = body;
    escaped.replace(escaped.indexOf('/', 200000), 1, "\\/");
    QByteArray spaced = body;
    spaced.insert(250001, ' ');
    for (const QByteArray& odd : {escaped, spaced}) {
        expectSameVerdict(odd, {100000, 200000, 250000, 250002, 300000});
        EXPECT_EQ(readInPieces(odd, {100000, 250000}).body, odd);
    }
}

} // namespace QV_UNIT_ID
} // namespace
