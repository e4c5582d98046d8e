/*
 * Exercises the printing plugin through the rig, both with its client and with raw channel calls.
 * Opening a PDF yields a handle and the page sizes; rendering takes that handle until the document
 * is closed. Drawn pixels are compared with known colours, page counts with what pdfinfo reads,
 * and bad calls with the error code they must answer. The raw path shows replies as the channel
 * carries them, while the client turns an error reply into a PlatformException.
 */
#include "../support/await_task.h"
#include "../support/pdf_checks.h"
#include "../support/printing_rig.h"
#include "../support/python_runner.h"
#include "platform/channel_call.h"
#include "platform/platform_exception.h"
#include "timestamp_certificate_pdf.h"

#include <QCborMap>
#include <QFile>
#include <gtest/gtest.h>

using quorvantis::framework::PlatformException;
using quorvantis::framework::PrintingClient;
using quorvantis::testing::awaitTask;
using quorvantis::testing::darkShare;
using quorvantis::testing::pdfinfoPages;

namespace {
namespace QV_UNIT_ID {

// A file that cannot be opened is recorded as a failure without stopping the test, and the caller
// then gets empty bytes.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QByteArray colourPages() {
    return fileBytes(QStringLiteral(QV_SOURCE_DIR "/tests/data/framework/printing/colour_pages.pdf"));
}

// The report PDF of an archive, as Python's own ZIP reader takes it out.
QByteArray archivePdf() {
    const auto python = quorvantis::testing::PythonRunner::find({QStringLiteral("zipfile")});
    EXPECT_TRUE(python);
    // EXPECT does not return, so this keeps the missing interpreter from being dereferenced;
    // ASSERT cannot be used in a function that returns a value.
    if (!python) {
        return {};
    }
    // The script writes to stdout's byte buffer, because the text layer would not accept raw PDF
    // bytes.
    const auto result = python->run(
        QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("
                       "'files/report.pdf'))"),
        {QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/decrypt/report.zip")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return result.out;
}

// The stand-in authority's certificate of a timestamp.
QByteArray authorityPdf() {
    const std::vector<std::uint8_t> bytes = quorvantis::backend::TimestampCertificatePdf::build(
        {"Autorité d'horodatage locale",
         "2026-03-14T15:09:26Z",
         "3f0a9c1d5e7b2468ace013579bdf2468ace013579bdf2468ace013579bdf2468",
         {0x5c, 0x1e},
         "0a1b2c3d"});
    // The bytes are copied with their explicit length, so zeros inside survive and the result
    // outlives the vector.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

class PrintingPluginTest : public ::testing::Test {
protected:
    quorvantis::testing::PrintingRig rig;

    PrintingClient::OpenedPdf open(const QByteArray& pdf) { return awaitTask(rig.client.openDocument(pdf)); }
    QImage render(qint64 document, int page, int width) {
        return awaitTask(rig.client.renderPage(document, page, width));
    }
    // The raw answer of the plugin to a call as the channel carries it.
    quorvantis::channels::MethodResult call(const QString& method, const QCborValue& arguments) {
        // Going round the client allows arguments it would never send, and an error comes back as
        // a result to inspect instead of an exception.
        return awaitTask(quorvantis::framework::callMethod(
            quorvantis::channels::MethodChannel(rig.module, QStringLiteral("quorvantis/printing")), method,
            arguments));
    }
};

TEST_F(PrintingPluginTest, PagesComeOutAsRowsOfRgbaBytesAtTheAskedWidth) {
    const PrintingClient::OpenedPdf opened = open(colourPages());
    ASSERT_EQ(opened.pageSizes, (QList<QSizeF>{{200, 100}, {100, 300}}));

    // Byte order and row length are the reply's own: read the bytes, not QImage's view of them.
    const auto pixels = [&](int page, int width) {
        const quorvantis::channels::MethodResult reply =
            call(QStringLiteral("renderPage"), QCborMap{{QStringLiteral("document"), opened.document},
                                                        {QStringLiteral("page"), page},
                                                        {QStringLiteral("width"), width}});
        EXPECT_TRUE(reply.isSuccess()) << reply.errorMessage.toStdString();
        return reply.value.toMap();
    };
    // The expected height follows from the page's shape: page 0 is 200 by 100, so width 40 gives
    // 40 * 100 / 200 = 20; page 1 is 100 by 300, so width 30 gives 90. Bytes are red, green, blue,
    // alpha, and unpainted areas stay fully transparent instead of white.
    const struct {
        const char* name;
        int page;
        int width;
        int height;
        int x;
        int y;
        QByteArray rgba;
    } cases[] = {
        {"red left half", 0, 40, 20, 5, 10, QByteArray("\xff\x00\x00\xff", 4)},
        {"unpainted right half", 0, 40, 20, 35, 10, QByteArray("\x00\x00\x00\x00", 4)},
        {"blue top third", 1, 30, 90, 15, 10, QByteArray("\x00\x00\xff\xff", 4)},
        {"unpainted middle", 1, 30, 90, 15, 45, QByteArray("\x00\x00\x00\x00", 4)},
        {"green bottom third", 1, 30, 90, 15, 80, QByteArray("\x00\xff\x00\xff", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QCborMap reply = pixels(c.page, c.width);
        EXPECT_EQ(reply.value(QStringLiteral("width")).toInteger(), c.width);
        EXPECT_EQ(reply.value(QStringLiteral("height")).toInteger(), c.height);
        const QByteArray bytes = reply.value(QStringLiteral("pixels")).toByteArray();
        // Four bytes a pixel with no padding at row ends: 40 by 20 takes 3200 bytes. The offset
        // below relies on this.
        ASSERT_EQ(bytes.size(), qsizetype(c.width) * c.height * 4);
        // The first case, x 5 and y 10 at width 40, reads at (10 * 40 + 5) * 4 = 1620. Hex keeps a
        // mismatch readable.
        EXPECT_EQ(bytes.mid((qsizetype(c.y) * c.width + c.x) * 4, 4).toHex(), c.rgba.toHex());
    }
    // The client's image shows the same colours.
    const QImage first = render(opened.document, 0, 40);
    // qRgb() sets full alpha, so this also checks that the painted pixel is opaque.
    EXPECT_EQ(first.pixel(5, 10), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(first.pixel(35, 10)), 0);
}

TEST_F(PrintingPluginTest, CountsAndDrawsTheArchivesAndTheAuthoritysPdfsAsPdfinfoReadsThem) {
    const struct {
        const char* name;
        QByteArray pdf;
    } cases[] = {{"archive report", archivePdf()}, {"authority certificate", authorityPdf()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int pages = pdfinfoPages(c.pdf);
        // Stops here if pdfinfo found no pages, as with empty input, before the counts are
        // compared and page 0 is used.
        ASSERT_GT(pages, 0);
        const PrintingClient::OpenedPdf opened = open(c.pdf);
        EXPECT_EQ(opened.pageSizes.size(), pages);
        const QImage first = render(opened.document, 0, 560);
        EXPECT_EQ(first.width(), 560);
        // The height is rounded, not cut: a page of 595 by 842 at width 560 gives 792.47, hence
        // 792.
        EXPECT_EQ(first.height(), qRound(560 * opened.pageSizes[0].height() / opened.pageSizes[0].width()));
        // A correct size says nothing about content; at least a thousandth of the pixels must be
        // dark.
        EXPECT_GT(darkShare(first), 0.001) << "the first page is not blank";
    }
}

TEST_F(PrintingPluginTest, MalformedCallsAndUnreadableBytesAnswerAnError) {
    // This document stays open during the table, so a render case with its handle fails for its
    // page or width and not for an unknown document.
    const qint64 document = open(colourPages()).document;
    // Takes CBOR values instead of integers, so a case can pass a text, a fraction or an undefined
    // value.
    const auto renderArguments = [document](const QCborValue& page, const QCborValue& width) {
        return QCborMap{{QStringLiteral("document"), document},
                        {QStringLiteral("page"), page},
                        {QStringLiteral("width"), width}};
    };
    // The codes separate the stages of refusal: wrong or out-of-range arguments, bytes that are no
    // PDF, a handle that is not open (document + 100), and a picture that is too large. The pages
    // are numbered 0 and 1, so 2 is the first past the end. At kMaxWidth the width itself is
    // allowed, but page 1 is three times as tall as wide, so its pixel count is what gets refused.
    const struct {
        const char* name;
        const char* method;
        QCborValue arguments;
        const char* code;
    } cases[] = {
        {"no arguments", "openDocument", QCborValue(nullptr), "bad_arguments"},
        {"pdf as text", "openDocument", QCborMap{{QStringLiteral("pdf"), QStringLiteral("%PDF-1.4")}},
         "bad_arguments"},
        {"empty pdf", "openDocument", QCborMap{{QStringLiteral("pdf"), QByteArray()}}, "bad_arguments"},
        {"not a pdf", "openDocument", QCborMap{{QStringLiteral("pdf"), QByteArray("PK\x03\x04 zip", 8)}},
         "invalid_pdf"},
        {"header alone", "openDocument", QCborMap{{QStringLiteral("pdf"), QByteArray("%PDF-1.4\n%%EOF\n")}},
         "invalid_pdf"},
        {"document as text", "renderPage", QCborMap{{QStringLiteral("document"), QStringLiteral("1")}},
         "bad_arguments"},
        {"document not open", "renderPage",
         QCborMap{{QStringLiteral("document"), document + 100},
                  {QStringLiteral("page"), 0},
                  {QStringLiteral("width"), 10}},
         "unknown_document"},
        {"page before the first", "renderPage", renderArguments(-1, 10), "bad_arguments"},
        {"page after the last", "renderPage", renderArguments(2, 10), "bad_arguments"},
        {"page as text", "renderPage", renderArguments(QStringLiteral("0"), 10), "bad_arguments"},
        {"no width", "renderPage", renderArguments(0, QCborValue()), "bad_arguments"},
        {"width zero", "renderPage", renderArguments(0, 0), "bad_arguments"},
        {"width as a fraction", "renderPage", renderArguments(0, 10.5), "bad_arguments"},
        {"width over the limit", "renderPage",
         renderArguments(0, quorvantis::runner::PrintingPlugin::kMaxWidth + 1), "bad_arguments"},
        {"tall page too many pixels", "renderPage",
         renderArguments(1, quorvantis::runner::PrintingPlugin::kMaxWidth), "too_large"},
        {"close what is not open", "closeDocument", QCborMap{{QStringLiteral("document"), document + 100}},
         "unknown_document"},
        {"share without bytes", "sharePdf", QCborMap{{QStringLiteral("name"), QStringLiteral("a.pdf")}},
         "bad_arguments"},
        {"share without a name", "sharePdf", QCborMap{{QStringLiteral("pdf"), colourPages()}},
         "bad_arguments"},
        {"share under a path", "sharePdf",
         QCborMap{{QStringLiteral("pdf"), colourPages()},
                  {QStringLiteral("name"), QStringLiteral("../x.pdf")}},
         "bad_arguments"},
        {"share under a parent folder", "sharePdf",
         QCborMap{{QStringLiteral("pdf"), colourPages()}, {QStringLiteral("name"), QStringLiteral("..")}},
         "bad_arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quorvantis::channels::MethodResult reply = call(QString::fromLatin1(c.method), c.arguments);
        // The error fields below are meaningful for an error reply, so another kind ends the test
        // here.
        ASSERT_EQ(reply.kind, quorvantis::channels::MethodResult::Kind::error);
        EXPECT_EQ(reply.errorCode, QString::fromLatin1(c.code));
        EXPECT_FALSE(reply.errorMessage.isEmpty());
    }
    // An unknown method is answered as not implemented, which is a different kind of reply from an
    // error.
    EXPECT_EQ(call(QStringLiteral("print"), QCborValue()).kind,
              quorvantis::channels::MethodResult::Kind::notImplemented);

    // The client says the same; a closed document is gone.
    try {
        // The client must throw here; reaching the next line is the failure.
        open(QByteArray("pas un pdf"));
        ADD_FAILURE() << "unreadable bytes opened";
    } catch (const PlatformException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("invalid_pdf"));
    }
    // The handle was valid until this call, so the unknown_document below can only come from the
    // close.
    rig.client.closeDocument(document);
    try {
        render(document, 0, 10);
        ADD_FAILURE() << "a closed document drew a page";
    } catch (const PlatformException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("unknown_document"));
    }
}

} // namespace QV_UNIT_ID
} // namespace
