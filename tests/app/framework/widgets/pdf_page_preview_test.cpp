/*
 * Shows a PDF in the preview widget, with its pages drawn by the printing plugin behind the rig's
 * client, and checks the resulting labels, pixels and print button. Pages arrive asynchronously,
 * so the tests poll with waitUntil before they look at sizes or colours. One test follows the
 * drawing through two window widths, one feeds bytes that are no PDF and waits for the warning,
 * and one deletes the preview at once and then asks the plugin whether its document is still open.
 */
#include "await_task.h"
#include "platform/platform_exception.h"
#include "printing_rig.h"
#include "widgets/pdf_page_preview.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using quorvantis::framework::PdfPagePreview;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

QByteArray colourPages() {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/framework/printing/colour_pages.pdf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Lives at namespace scope because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) {
        warnings.append(message);
    }
}

class PdfPagePreviewTest : public ::testing::Test {
protected:
    quorvantis::testing::PrintingRig rig;
    const PdfPagePreview::Labels labels{QStringLiteral("Imprimer"), QStringLiteral("A4"),
                                        QStringLiteral("Letter")};

    static QList<QLabel*> pages(const PdfPagePreview& preview) {
        // The anchored pattern needs digits after the prefix, so other children whose names merely
        // begin alike are not counted as pages.
        return preview.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^pdfPagePreviewPage\\d+$")));
    }
    static QImage page(const PdfPagePreview& preview, int index) {
        const auto* label = preview.findChild<QLabel*>(QStringLiteral("pdfPagePreviewPage%1").arg(index));
        // A page that has no label yet gives a null image of width 0, which lets waitUntil poll
        // before the pages exist.
        return label == nullptr ? QImage() : label->pixmap().toImage();
    }
};

TEST_F(PdfPagePreviewTest, ThePluginDrawsEveryPageAtTheWidthThePreviewIsGiven) {
    PdfPagePreview preview(rig.client, colourPages(), labels);
    preview.resize(600, 800);
    preview.show();
    auto* print = preview.findChild<QPushButton*>(QStringLiteral("pdfPagePreviewPrint"));
    ASSERT_NE(print, nullptr);

    // Each page keeps its own aspect: 2:1 and 1:3.
    const struct {
        // The room beside the page is not constant: a window of 600 leaves 40 pixels, one of 300
        // leaves 32.
        int windowWidth;
        int pageWidth;
    } widths[] = {{600, 560}, {300, 268}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.windowWidth);
        preview.resize(w.windowWidth, 800);
        ASSERT_TRUE(waitUntil([&] {
            return page(preview, 0).width() == w.pageWidth && page(preview, 1).width() == w.pageWidth;
        })) << page(preview, 0).width();
        EXPECT_EQ(preview.pageCount(), 2);
        EXPECT_EQ(pages(preview).size(), 2);
        EXPECT_TRUE(print->isEnabled());
        const QImage first = page(preview, 0);
        const QImage second = page(preview, 1);
        // At a page width of 560 the 2:1 page is 280 high and the 1:3 page 1680.
        EXPECT_EQ(first.height(), w.pageWidth / 2);
        EXPECT_EQ(second.height(), w.pageWidth * 3);
        EXPECT_EQ(first.pixel(w.pageWidth / 4, first.height() / 2), qRgb(255, 0, 0));
        // Blue near the top and green near the bottom would change places if the page were drawn
        // upside down.
        EXPECT_EQ(second.pixel(w.pageWidth / 2, w.pageWidth / 2), qRgb(0, 0, 255));
        EXPECT_EQ(second.pixel(w.pageWidth / 2, second.height() - w.pageWidth / 2), qRgb(0, 255, 0));
    }
}

TEST_F(PdfPagePreviewTest, BytesThePluginCannotReadShowNoPageAndCannotBePrinted) {
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    PdfPagePreview preview(rig.client, QByteArray("pas un pdf"), labels);
    preview.resize(600, 800);
    preview.show();
    const bool warned = waitUntil([] { return !warnings.isEmpty(); });
    // The handler goes back before the assertion, since a failing ASSERT_TRUE leaves the test at
    // once and would keep it installed.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(warned);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("PDF"))) << warnings.first().toStdString();
    EXPECT_EQ(preview.pageCount(), 0);
    EXPECT_TRUE(pages(preview).isEmpty());
    EXPECT_FALSE(preview.findChild<QPushButton*>(QStringLiteral("pdfPagePreviewPrint"))->isEnabled());
}

TEST_F(PdfPagePreviewTest, APreviewClosedBeforeItsDocumentOpenedLeavesNothingOpenAtThePlugin) {
    delete new PdfPagePreview(rig.client, colourPages());
    // The plugin numbers documents from 1 and takes calls in their order: the preview's is open first,
    // until the preview's answer arrives and closes it.
    EXPECT_EQ(awaitTask(rig.client.renderPage(1, 0, 10)).width(), 10);
    const auto closed = [this] {
        try {
            awaitTask(rig.client.renderPage(1, 0, 10));
            return false;
        } catch (const quorvantis::framework::PlatformException& error) {
            // Only this code counts as closed; after another platform error the polling goes on.
            return error.code() == QStringLiteral("unknown_document");
        }
    };
    EXPECT_TRUE(waitUntil(closed));
}

} // namespace QV_UNIT_ID
} // namespace
