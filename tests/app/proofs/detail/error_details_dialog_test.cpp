/*
 * Exercises the error details dialog with a long and a short error in a real window. show() starts
 * the dialog as a detached coroutine that sets closed when it ends, and the tests then drive its
 * buttons or backdrop and wait for that flag. Layout and clipboard results may arrive later, so
 * they are polled rather than read at once.
 */
#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "proofs/detail/error_details_dialog.h"
#include "screenshot.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "wait_until.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace quorvantis::testing {
namespace {
namespace QV_UNIT_ID {

using proofs::ErrorDetailsDialog;

class ErrorDetailsDialogTest : public ::testing::Test {
protected:
    // The translations come from the source tree, so the expected text is built with the same
    // strings the dialog uses.
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    QWidget window;
    bool closed = false;

    void SetUp() override {
        // The texts and the theme are loaded before the window is shown, because the tests compare
        // translated text and a bundled font family.
        localisation.initialise();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        window.resize(1280, 720);
        window.show();
    }

    // Returns null when the dialog is not found after one round of events. closed is reset first,
    // so each call follows its own dialog.
    ErrorDetailsDialog* show(const QString& error) {
        closed = false;
        // The coroutine gets the fixture and the text as parameters, which live in its frame.
        // Captures would vanish with the temporary lambda while the dialog is still open.
        framework::startDetached([](ErrorDetailsDialogTest& test, QString text) -> QCoro::Task<> {
            co_await ErrorDetailsDialog::show(test.window, test.localisation, text);
            test.closed = true;
        }(*this, error));
        QApplication::processEvents();
        return window.findChild<ErrorDetailsDialog*>(QStringLiteral("errorDetailsDialog"));
    }
    // Searches within the dialog only, so a widget of the same name elsewhere in the window cannot
    // match.
    template <typename W> W* part(ErrorDetailsDialog& dialog, const char* name) {
        auto* widget = dialog.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(ErrorDetailsDialogTest, ALongErrorScrollsInsideItsBoxAndIsCopiedWhole) {
    QString error = QStringLiteral("Exception: ");
    // Sixty lines, with source positions 101 to 160, are more than the box can show at its maximum
    // height.
    for (int line = 1; line <= 60; ++line) {
        error += QStringLiteral("#%1 at generateProofCertificate (pdf_context.cpp:%2)\n")
                     .arg(line)
                     .arg(100 + line);
    }
    ErrorDetailsDialog* dialog = show(error);
    ASSERT_NE(dialog, nullptr);
    const QString expected = localisation.tr("ui.notarisation_bundle_detail.erreur_lors_du_chiffrement_ou",
                                             {{QStringLiteral("e"), error}});
    EXPECT_EQ(dialog->detailsText(), expected);
    auto* box = part<QTextEdit>(*dialog, "errorDetailsDialogText");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), expected);
    EXPECT_EQ(box->font().family(), QStringLiteral("Fira Code"));
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The scroll range is known only once the document has been laid out, so the height is checked
    // after the range has become positive.
    ASSERT_TRUE(waitUntil([&] { return box->verticalScrollBar()->maximum() > 0; }));
    EXPECT_LE(box->height(), ErrorDetailsDialog::kMaxBoxHeight);
    EXPECT_EQ(box->height(), ErrorDetailsDialog::kMaxBoxHeight);
    saveScreenshot(window, QStringLiteral("error_details_dialog_long"), QSize(1280, 720));

    // Emptied first, so that the expected text can only come from the click. The comparison is
    // with the full text, including the lines scrolled out of view.
    QGuiApplication::clipboard()->clear();
    part<QAbstractButton>(*dialog, "errorDetailsDialogCopy")->click();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == expected; }));
    EXPECT_FALSE(closed) << "copying leaves the dialog open";

    part<QAbstractButton>(*dialog, "errorDetailsDialogClose")->click();
    EXPECT_TRUE(waitUntil([&] { return closed; }));
}

TEST_F(ErrorDetailsDialogTest, AShortErrorGetsAShortBoxAndATapOutsideCloses) {
    ErrorDetailsDialog* dialog = show(QStringLiteral("Exception: police introuvable"));
    ASSERT_NE(dialog, nullptr);
    auto* box = part<QTextEdit>(*dialog, "errorDetailsDialogText");
    ASSERT_NE(box, nullptr);
    QApplication::processEvents();
    // A box of less than half the maximum shows that the height follows the content; a scroll
    // range of 0 shows that nothing is cut off.
    EXPECT_LT(box->height(), ErrorDetailsDialog::kMaxBoxHeight / 2);
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
    saveScreenshot(window, QStringLiteral("error_details_dialog_short"), QSize(600, 720));

    auto* sheet = window.findChild<framework::BottomSheet*>();
    ASSERT_NE(sheet, nullptr);
    // The point (4, 4) lies in the sheet's corner, beside the panel. The press is sent straight to
    // the sheet, so it does not depend on which widget is under the mouse.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), sheet->mapToGlobal(QPointF(4, 4)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &press);
    EXPECT_TRUE(waitUntil([&] { return closed; }));
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
