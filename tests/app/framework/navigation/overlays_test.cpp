/*
 * Exercises toasts, snack bars, bottom sheets and modal dialogs over one window of 800 by 600.
 * Toasts and snack bars leave when their time is up or when a newer one takes their place. Sheets
 * and dialogs are awaited: the test starts a coroutine that opens the overlay and suspends, then
 * closes the overlay and waits for the result. waitUntil with a condition that stays false serves
 * as a plain delay.
 */
#include "../../../support/wait_until.h"
#include "../deferred_delete.h"
#include "navigation/bottom_sheet.h"
#include "navigation/modal_dialog.h"
#include "navigation/overlay_toast.h"
#include "navigation/snack_bar.h"
#include "tasks/mounted_guard.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace fw = quorvantis::framework;
using namespace std::chrono_literals;
using quorvantis::testing::deleted;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class OverlaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        window.show();
    }
    QWidget window;
};

TEST_F(OverlaysTest, ASecondToastReplacesTheFirstAndItsTimerCannotRemoveTheNewOne) {
    fw::OverlayToast toast(window);
    QPointer<QWidget> first = new QLabel("copié 1");
    // A QPointer turns null when its widget is deleted, so the test can still watch the label
    // after the toast has disposed of it.
    toast.show(first, 300ms);
    waitUntil([] { return false; }, 150);
    QPointer<QWidget> second = new QLabel("copié 2");
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    toast.show(second, 300ms);
    EXPECT_TRUE(waitUntil([&] { return deleted(first); }));
    // The first toast's 300 ms run out here; the second must still be shown.
    waitUntil([] { return false; }, 200);
    // At least 150 + 200 = 350 ms have passed since the first toast was shown, but only about 200
    // of the second one's 300.
    EXPECT_EQ(toast.current(), second.data());
    EXPECT_TRUE(second->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(waitUntil([&] { return deleted(second); }));
    EXPECT_GE(sinceSecond.elapsed(), 280); // coarse timers may fire a little early
}

TEST_F(OverlaysTest, ASnackBarShowsPlainTextReplacesThePreviousAndGoesAfterItsDuration) {
    // With 5000 ms of its own, this bar can only go early because the second one replaces it.
    QPointer<fw::SnackBar> first =
        fw::SnackBar::showOn(window, "<b>Erreur</b>", {5000ms, Qt::red, Qt::white});
    // As rich text the tags would vanish and the word turn bold; plain text shows them as written.
    EXPECT_EQ(first->textFormat(), Qt::PlainText);
    EXPECT_EQ(first->text(), "<b>Erreur</b>");
    QPointer<fw::SnackBar> second =
        fw::SnackBar::showOn(window, "Enregistré", {150ms, Qt::darkGreen, Qt::white});
    EXPECT_EQ(fw::SnackBar::current(window), second.data());
    EXPECT_TRUE(waitUntil([&] { return deleted(first); }));
    EXPECT_TRUE(waitUntil([&] { return deleted(second); }));
    EXPECT_EQ(fw::SnackBar::current(window), nullptr);
}

TEST_F(OverlaysTest, ABottomSheetGivesTheResultItWasClosedWithOrNoneFromTheBackdrop) {
    std::optional<QVariant> result;
    auto* content = new QLabel("Exporter");
    auto open = [&]() -> QCoro::Task<> {
        result = co_await fw::BottomSheet::open(window, content, {0.75});
    };
    auto started = open();
    auto* sheet = window.findChild<fw::BottomSheet*>("bottomSheet");
    ASSERT_NE(sheet, nullptr);
    // The option is the panel's share of the window height: 0.75 of 600 is 450.
    EXPECT_EQ(sheet->panel()->height(), 450);
    const fw::MountedGuard guard(content);
    sheet->close(QStringLiteral("pcapc"));
    // The content counts as unmounted as soon as close returns, while the result may need the
    // event loop to arrive.
    EXPECT_FALSE(guard.mounted());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toString(), "pcapc");

    // Without the reset the old result would end the next wait at once.
    result.reset();
    auto again = [&]() -> QCoro::Task<> {
        result = co_await fw::BottomSheet::open(window, new QLabel("x"), {0.5});
    };
    auto startedAgain = again();
    waitUntil([&] { return window.findChild<fw::BottomSheet*>("bottomSheet") != nullptr; });
    // The first sheet may still await deletion, so last() picks the newest. The panel covers the
    // lower 300 of 600 pixels, so a click at (10, 10) lands on the backdrop.
    QTest::mouseClick(window.findChildren<fw::BottomSheet*>("bottomSheet").last(), Qt::LeftButton, {},
                      QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->isValid());
}

// Escape closes a dismissible sheet, from wherever its keyboard focus is, and gives the focus back to
// where it was; a sheet that a tap outside cannot close stays.
TEST_F(OverlaysTest, EscapeClosesADismissibleSheetAndGivesTheFocusBack) {
    auto* behind = new QLineEdit(&window);
    behind->show();
    window.activateWindow();
    // A widget in an inactive window does not get the keyboard focus, so the focus checks need an
    // active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    behind->setFocus();
    for (const bool dismissible : {true, false}) {
        SCOPED_TRACE(dismissible);
        std::optional<QVariant> result;
        auto* field = new QLineEdit();
        fw::BottomSheet::Options options;
        options.dismissOnBackdrop = dismissible;
        auto open = [&]() -> QCoro::Task<> {
            result = co_await fw::BottomSheet::open(window, field, options);
        };
        auto started = open();
        QPointer<fw::BottomSheet> sheet = window.findChildren<fw::BottomSheet*>("bottomSheet").last();
        ASSERT_TRUE(sheet->hasFocus());
        // Opening gave the focus to the sheet itself; moving it to the field makes Escape start
        // from a child.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        // Escape must have no effect here even after pending events have run. The sheet is then
        // closed by hand, so both passes end in the same checks, the returned focus included.
        if (!dismissible) {
            QCoreApplication::processEvents();
            EXPECT_FALSE(result.has_value());
            sheet->close();
        }
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(result->isValid());
        EXPECT_TRUE(behind->hasFocus());
    }
}

TEST_F(OverlaysTest, AModalDialogGivesItsResultCode) {
    std::optional<int> result;
    auto* dialog = new QDialog(&window);
    auto open = [&]() -> QCoro::Task<> {
        result = co_await fw::showModalDialog(dialog);
    };
    auto started = open();
    // Reaching this line with the dialog visible shows that opening it did not block as exec()
    // would.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->accept();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QDialog::Accepted);
}

} // namespace QV_UNIT_ID
} // namespace
