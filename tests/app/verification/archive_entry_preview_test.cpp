/*
 * Checks how one entry of an archive is previewed: its kind and size text, the body widget chosen
 * for it, the text shown for JSON, the order of close and save, the file name suggested, and a PDF
 * printed on another paper size. Most fixture tests build a sheet from a name and bytes and then
 * look up its child widgets by object name, so those names are part of what is tested. The text
 * rules are called directly, without a widget. JSON layout and the printed PDF are judged by
 * outside programs: Python, pdfinfo and pdfimages.
 */
#include "await_task.h"
#include "localisation/localisation.h"
#include "printing_rig.h"
#include "python_runner.h"
#include "screenshot.h"
#include "verification/archive_entry_kind.h"
#include "verification/archive_entry_preview_sheet.h"
#include "verification/save_archive_entry.h"
#include "widgets/pdf_page_preview.h"

#include <QBuffer>
#include <QComboBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using quorvantis::identity::ZipEntry;
using quorvantis::verification::ArchiveEntryKind;
using quorvantis::verification::ArchiveEntryPreviewSheet;
using quorvantis::verification::archiveEntryPreviewText;

namespace {
namespace QV_UNIT_ID {

// Gives a PDF built in memory. The painter is ended explicitly because that completes the
// document; left to the destructors, it would happen after the return value had been formed.
QByteArray onePagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 200), QStringLiteral("Rapport"));
    painter.end();
    return bytes;
}

class ArchiveEntryPreviewTest : public ::testing::Test {
protected:
    quorvantis::testing::PrintingRig printing;
    quorvantis::framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     QString()};
    void SetUp() override { localisation.initialise(); }

    // Kind and size text come from the same functions the tests check, so a sheet follows from its
    // entry alone. The callbacks keep the calls pointer, so the vector must outlive the sheet;
    // with null, nothing is recorded.
    std::unique_ptr<ArchiveEntryPreviewSheet> sheet(const ZipEntry& entry,
                                                    std::vector<std::string>* calls = nullptr) {
        ArchiveEntryPreviewSheet::Actions actions;
        actions.close = [calls] {
            if (calls) {
                calls->push_back("close");
            }
        };
        actions.save = [calls] {
            if (calls) {
                calls->push_back("save");
            }
        };
        actions.copy = [](const QString&) {
        };
        return std::make_unique<ArchiveEntryPreviewSheet>(
            localisation, printing.client, entry, quorvantis::verification::archiveEntryKindOf(entry.name),
            quorvantis::verification::archiveEntrySizeText(entry.bytes.size()), actions);
    }
};

TEST_F(ArchiveEntryPreviewTest, KindsSizesAndBodies) {
    // The kind follows from the name, whatever its letter case, while the bytes decide whether a
    // text can be shown: blob.bin counts as text, yet 0xff cannot occur in UTF-8, so it gets the
    // "not available" body and no copy button. An empty text file still gets its text body and the
    // button. The length 3 is given for blob.bin because its last byte is zero and would otherwise
    // end the string early.
    const struct {
        const char* name;
        QByteArray bytes;
        ArchiveEntryKind kind;
        const char* bodyName;
        bool copy;
    } cases[] = {
        {"PHOTO.JPG", QByteArray(10, 'x'), ArchiveEntryKind::image, "archiveEntryImage", false},
        {"scan.WebP", QByteArray(), ArchiveEntryKind::image, "archiveEntryImage", false},
        {"Data.JSON", R"({"b":1,"a":[true,null]})", ArchiveEntryKind::json, "archiveEntryText", true},
        {"report.PDF", onePagePdf(), ArchiveEntryKind::pdf, "pdfPagePreview", false},
        {"notes.txt", "<b>x</b>", ArchiveEntryKind::text, "archiveEntryText", true},
        {"blob.bin", QByteArray("\xff\xfe\x00", 3), ArchiveEntryKind::text, "archiveEntryNotAvailable",
         false},
        {"empty.txt", QByteArray(), ArchiveEntryKind::text, "archiveEntryText", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quorvantis::verification::archiveEntryKindOf(QString::fromLatin1(c.name)), c.kind);
        auto shown = sheet({QString::fromLatin1(c.name), c.bytes});
        shown->resize(600, 500);
        EXPECT_NE(shown->findChild<QWidget*>(QString::fromLatin1(c.bodyName)), nullptr);
        EXPECT_EQ(shown->findChild<QToolButton*>(QStringLiteral("archiveEntryPreviewCopy")) != nullptr,
                  c.copy);
        quorvantis::testing::saveScreenshot(*shown, QStringLiteral("preview_") + QString::fromLatin1(c.name));
    }
    // Markup in a text file must appear as typed; a widget that read it as rich text would give
    // back just "x".
    auto text = sheet({QStringLiteral("notes.txt"), "<b>x</b>"});
    EXPECT_EQ(text->findChild<QPlainTextEdit*>(QStringLiteral("archiveEntryText"))->toPlainText(),
              QStringLiteral("<b>x</b>"));
    // Sizes are in units of 1024 bytes with one decimal: 1536 / 1024 = 1.5, and 100 / 1024 =
    // 0.098, which rounds to 0.1.
    for (const auto& [size, shown] :
         std::vector<std::pair<qint64, const char*>>{{1536, "1.5 KB"}, {100, "0.1 KB"}, {0, "0.0 KB"}}) {
        EXPECT_EQ(quorvantis::verification::archiveEntrySizeText(size), QString::fromLatin1(shown));
    }
}

TEST_F(ArchiveEntryPreviewTest, JsonIsIndentedAsPythonIndentsIt) {
    const auto python = quorvantis::testing::PythonRunner::find({QStringLiteral("json")});
    ASSERT_TRUE(python);
    const QByteArray source =
        R"({"zeta":1,"alpha":{"list":[1,2.5,"é",{}],"empty":[]},"ctl":"a\u0001b","n":null,"t":true})";
    const auto result = python->run(
        QStringLiteral(
            "import json,sys; sys.stdout.buffer.write(json.dumps(json.loads(sys.stdin.buffer.read()), "
            "indent=2, ensure_ascii=False).encode())"),
        {}, source);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(archiveEntryPreviewText(source, ArchiveEntryKind::json), QString::fromUtf8(result.out));
    // Text that is not JSON comes back unchanged, but bytes that are not UTF-8 give no text at
    // all: 0xc3 needs a continuation byte after it and 0x28 is not one.
    EXPECT_EQ(archiveEntryPreviewText("{pas du json", ArchiveEntryKind::json),
              QStringLiteral("{pas du json"));
    EXPECT_FALSE(archiveEntryPreviewText("\xc3\x28", ArchiveEntryKind::json).has_value());
}

TEST(ArchiveEntryPreviewText, JsonNestedDeeperThanTheClientReadsIsShownAsItIs) {
    const struct {
        const char* name;
        int levels;
        bool indented;
    } cases[] = {
        {"as deep as the client reads", 64, true},
        {"one level deeper", 65, false},
        {"a hundred thousand levels", 100000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source has no white space, so any indenting makes the result differ from it.
        // Equality therefore means the text was passed through: 64 brackets are indented, 65 are
        // not.
        const QByteArray source = QByteArray(c.levels, '[') + QByteArray(c.levels, ']');
        const std::optional<QString> shown = archiveEntryPreviewText(source, ArchiveEntryKind::json);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown != QString::fromLatin1(source), c.indented);
    }
}

TEST_F(ArchiveEntryPreviewTest, SavingFromTheSheetClosesItFirst) {
    // Declared before the sheet, whose callbacks write to it, so that it is destroyed after the
    // sheet.
    std::vector<std::string> calls;
    auto shown = sheet({QStringLiteral("a.txt"), "a"}, &calls);
    shown->findChild<QToolButton*>(QStringLiteral("archiveEntryPreviewSave"))->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "save"}));
}

TEST_F(ArchiveEntryPreviewTest, SuggestedEntryNames) {
    // Separators and reserved characters each become an underscore, and so does a leading dot. In
    // "../x" the first dot and the slash are replaced while the second dot stays, giving "_._x".
    const std::pair<const char*, const char*> cases[] = {{"files/photo.jpg", "files_photo.jpg"},
                                                         {"files/a/b.txt", "files_a_b.txt"},
                                                         {".hidden", "_hidden"},
                                                         {"a:b*c?.txt", "a_b_c_.txt"},
                                                         {"rapport final-2.pdf", "rapport final-2.pdf"},
                                                         {"../x", "_._x"}};
    for (const auto& [entry, expected] : cases) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(quorvantis::verification::suggestedEntryName(QString::fromUtf8(entry)),
                  QString::fromUtf8(expected));
    }
}

TEST_F(ArchiveEntryPreviewTest, APdfPrintedInLetterHasLetterPages) {
    QTemporaryDir folder;
    quorvantis::framework::PdfPagePreview preview(
        printing.client, onePagePdf(),
        quorvantis::framework::PdfPagePreview::Labels{QStringLiteral("Imprimer"), QStringLiteral("A4"),
                                                      QStringLiteral("Letter")});
    // The document loads asynchronously; printing has to wait until its page is known.
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return preview.pageCount() == 1; }));
    auto* format = preview.findChild<QComboBox*>(QStringLiteral("pdfPagePreviewFormat"));
    // Chosen by the page size stored with the item, so the test depends neither on the order of
    // the list nor on its labels.
    format->setCurrentIndex(format->findData(int(QPageSize::Letter)));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("letter.pdf")));
    ASSERT_TRUE(quorvantis::testing::awaitTask(preview.printTo(printer)));
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {folder.filePath(QStringLiteral("letter.pdf"))});
    ASSERT_TRUE(pdfinfo.waitForFinished(20000));
    // Letter is 8.5 by 11 inches; at 72 points to the inch that is 612 by 792.
    EXPECT_TRUE(pdfinfo.readAllStandardOutput().contains("612 x 792 pts"));
    // The page went onto the paper as the plugin drew it, one picture no finer than 300 dots per inch.
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"),
                    {QStringLiteral("-list"), folder.filePath(QStringLiteral("letter.pdf"))});
    ASSERT_TRUE(pdfimages.waitForFinished(20000));
    QStringList pictures;
    // The first two rows are the column titles and a rule. In the rest, the third column is the
    // type and the fourth the width in pixels; keeping "image" leaves out masks, which are listed
    // under another type.
    for (const QString& row :
         QString::fromUtf8(pdfimages.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2)) {
        if (row.simplified().split(u' ').value(2) == QStringLiteral("image")) {
            pictures.append(row.simplified());
        }
    }
    ASSERT_EQ(pictures.size(), 1) << pictures.join(u'\n').toStdString();
    const int width = pictures.first().split(u' ').value(3).toInt();
    // At 300 dots per inch the full 8.5 inches take 2550 pixels, hence the upper bound; the lower
    // one rules out a coarse picture.
    EXPECT_GT(width, 2000);
    EXPECT_LE(width, 2550);
}

} // namespace QV_UNIT_ID
} // namespace
