/*
 * Copies texts through the shell's helper and checks both results: what the clipboard holds and
 * the toast that confirms it. The fixture puts an overlay on a window and gives it a fake clock,
 * so lifetimes are checked to the millisecond without waiting. Sensitive copies use that clock
 * too, for the moment the secret leaves the clipboard. The last two tests do without the fixture:
 * one has no overlay, the other uses the overlay of the real application root.
 */
#include "../../support/await_task.h"
#include "../../support/fake_timer_source.h"
#include "../framework/deferred_delete.h"
#include "localisation/localisation.h"
#include "navigation/overlay_toast.h"
#include "shell/root/app_root.h"
#include "shell/widgets/copied_toast.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "state/provider_container.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using namespace std::chrono_literals;
using quorvantis::shell::AppRoot;
using quorvantis::shell::CopiedToast;
using quorvantis::shell::copyToClipboard;
using quorvantis::shell::showCopiedToast;
using quorvantis::testing::awaitTask;
using quorvantis::testing::deleted;
using quorvantis::testing::FakeTimerSource;

namespace {
namespace QV_UNIT_ID {

// A window with the overlay of the copied toast on a clock the test moves, and a screen inside it.
class CopyToClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Gives null when the overlay shows nothing or something other than a copied toast. The
    // QPointer turns null once the toast is deleted, so a test may keep it past that point.
    QPointer<CopiedToast> copy(const QString& text, const QString& message) {
        awaitTask(copyToClipboard(*screen, text, message));
        return qobject_cast<CopiedToast*>(overlay.current());
    }

    QWidget window;
    QWidget* screen = new QWidget(&window);
    FakeTimerSource timers;
    // Declared after the window and the timers it refers to, so it is destroyed before them.
    fw::OverlayToast overlay{window, timers};
};

// With the copies at 0 and 1000 ms, the steps reach 1799, 1800, 2799 and 2800 ms. The toast must
// survive 1800, where the first copy's time would have ended, and go at 2800, which is 1800 after
// its own copy.
TEST_F(CopyToClipboardTest, ASecondCopyReplacesTheToastAtOnceAndStaysItsOwnFullTime) {
    const QPointer<CopiedToast> first = copy("b94d27b9934d3e08a52e52d7da7dabfa", "Empreinte copiée");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "copied-toast");
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->message(), "Empreinte copiée");

    timers.advance(1000ms);
    const QPointer<CopiedToast> second = copy("tx-8d1f", "Identifiant copié");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Passes both when the first toast is already deleted and when it is hidden and still waiting
    // for deletion.
    EXPECT_FALSE(first && first->isVisible()) << "the first toast goes at the second copy";
    EXPECT_TRUE(deleted(first));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "tx-8d1f");

    struct Step {
        std::chrono::milliseconds advance;
        bool shown;
        const char* why;
    } steps[] = {
        {799ms, true, "1.799 s after the first copy"},
        {1ms, true, "1.8 s after the first copy: its time is not the second's"},
        {999ms, true, "1.799 s after the second copy"},
        {1ms, false, "1.8 s after the second copy"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        timers.advance(step.advance);
        EXPECT_EQ(overlay.current() == second.data() && second->isVisible(), step.shown);
    }
    EXPECT_TRUE(deleted(second));
    EXPECT_EQ(overlay.current(), nullptr);
}

// Cancelling may come too late for a timer that is already firing. Firing the cancelled one by
// hand shows that it does not take the second toast for its own.
TEST_F(CopyToClipboardTest, ATimerFiringAfterItsToastWasReplacedRemovesNothing) {
    const QPointer<CopiedToast> first = copy("cle-1", "Clé copiée");
    const QPointer<CopiedToast> second = copy("cle-2", "Clé copiée");
    ASSERT_EQ(timers.timers.size(), 2u);
    EXPECT_TRUE(timers.timers[0]->cancelled) << "each copy cancels the pending timer";

    timers.fireAnyway(0);
    EXPECT_EQ(overlay.current(), second.data());
    // An ASSERT, because the next line dereferences the toast.
    ASSERT_FALSE(deleted(second));
    EXPECT_TRUE(second->isVisible());

    // No time has passed on the fake clock so far, so this is the second toast's whole lifetime.
    timers.advance(1800ms);
    EXPECT_TRUE(deleted(second));
}

TEST_F(CopyToClipboardTest, TheToastIsAnAlertNearTheBottomThatTakesNoClicks) {
    auto* below = new QPushButton(QStringLiteral("Dessous"), &window);
    // Covers the window from y = 500 to its lower edge, and so lies beneath the pill that is
    // clicked later.
    below->setGeometry(0, 500, 800, 100);
    below->show();
    QSignalSpy clicked(below, &QPushButton::clicked);

    const QPointer<CopiedToast> toast = copy("ABCD", "Code copié");
    ASSERT_NE(toast, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(toast);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Code copié");

    // pillRect is relative to the toast; shifting it by the toast's position makes it comparable
    // with the window.
    const QRect pill = toast->pillRect().translated(toast->pos());
    // QRect::bottom is the last row inside the rectangle, hence the + 1: in a window 600 high the
    // pill ends at 568.
    EXPECT_EQ(pill.bottom() + 1, window.height() - 32) << "32 above the bottom edge";
    EXPECT_NEAR(pill.center().x(), window.width() / 2, 1) << "centred";
    EXPECT_LE(pill.width(), 420);
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Sent to the native window and not to a widget, so Qt itself has to choose the target and
    // pass over the toast.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, pill.center());
    EXPECT_EQ(clicked.count(), 1) << "a click on the toast reaches what lies beneath";

    // Below its place and invisible at first, in place and opaque after 180 ms.
    QVariantAnimation& entrance = toast->entranceAnimation();
    EXPECT_EQ(entrance.duration(), 180);
    // Stopped and then set by hand, so the first and last frames are checked whatever real time
    // has passed.
    entrance.stop();
    entrance.setCurrentTime(0);
    EXPECT_EQ(toast->entrance(), 0.0);
    EXPECT_EQ(toast->grab().toImage().pixelColor(toast->pillRect().center()).alpha(), 0);
    entrance.setCurrentTime(180);
    EXPECT_EQ(toast->entrance(), 1.0);
    // Sampled 30 to the right and 3 below the corner of the pill's rectangle, in its upper strip;
    // the limit of 200 out of 255 allows a slightly translucent fill.
    EXPECT_GT(toast->grab().toImage().pixelColor(toast->pillRect().topLeft() + QPoint(30, 3)).alpha(), 200);
}

TEST_F(CopyToClipboardTest, ALongMessageIsCutAfterTwoLinesAndTheToastFollowsANarrowWindow) {
    // Leaves the pill at most 300 - 2 * 24 = 252 pixels, too few for thirty words on two lines.
    window.resize(300, 600);
    QString message;
    for (int i = 0; i < 30; ++i) {
        message += QStringLiteral("mot%1 ").arg(i);
    }
    const QPointer<CopiedToast> toast = copy("x", message.trimmed());
    ASSERT_NE(toast, nullptr);
    const QStringList lines = toast->visibleLines();
    ASSERT_EQ(lines.size(), 2);
    // U+2026 is the ellipsis, which marks the cut at the end of the second line.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    EXPECT_LE(toast->pillRect().width(), 300 - 2 * 24);

    // Same window, shorter text: the width follows the message and 252 is merely its limit.
    const QPointer<CopiedToast> shortOne = copy("x", "Copié");
    ASSERT_NE(shortOne, nullptr);
    EXPECT_EQ(shortOne->visibleLines(), QStringList{"Copié"});
    EXPECT_LT(shortOne->pillRect().width(), 200) << "the pill fits a short message";
}

TEST_F(CopyToClipboardTest, TheToastTakesTheTextDirectionOfTheScreen) {
    // Set on the screen and not on the window, so the toast has to take its direction from the
    // widget passed to the copy.
    screen->setLayoutDirection(Qt::RightToLeft);
    const QPointer<CopiedToast> toast = copy("x", "تم النسخ");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->layoutDirection(), Qt::RightToLeft);
}

// The secret may be removed only while it is still what the clipboard holds; a text copied since
// belongs to the user and must survive the timer.
TEST_F(CopyToClipboardTest, ASecretIsMarkedAndLeavesTheClipboardAfterItsTimeUnlessReplaced) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    const QString secret = QStringLiteral("abandon ability able about above absent");
    // A null copiedSince means that nothing else is copied before the time is up.
    const struct {
        const char* name;
        const char* copiedSince;
        const char* left;
    } cases[] = {{"still there", nullptr, ""}, {"other text copied since", "0xabc", "0xabc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorvantis::shell::CopyToClipboardOptions sensitive;
        sensitive.sensitive = true;
        // The secret's lifetime runs on the fake clock that also drives the toasts, so one advance
        // moves both.
        sensitive.timers = &timers;
        awaitTask(copyToClipboard(*screen, secret, "Phrase copiée", sensitive));
        ASSERT_NE(clipboard->mimeData(), nullptr);
        EXPECT_EQ(clipboard->text(), secret);
        EXPECT_EQ(clipboard->mimeData()->data(hint), QByteArray("secret"));
        if (c.copiedSince != nullptr) {
            awaitTask(copyToClipboard(*screen, c.copiedSince, "Copié"));
            EXPECT_FALSE(clipboard->mimeData()->hasFormat(hint)) << "an ordinary copy carries no hint";
        }
        // One millisecond before the end the clipboard must be unchanged in both cases; the next
        // millisecond brings the expiry.
        timers.advance(quorvantis::shell::kSensitiveLifetime - 1ms);
        EXPECT_EQ(clipboard->text(), c.copiedSince != nullptr ? QString(c.copiedSince) : secret);
        timers.advance(1ms);
        EXPECT_EQ(clipboard->text(), QString(c.left));
        // Deletes the toasts that this case has closed, so that none of them is carried into the
        // next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// This window has no overlay: the copy must still succeed, and the missing toast is not an error.
TEST(CopyToClipboardWithoutOverlay, StillCopiesAndShowsNoToast) {
    QWidget window;
    window.show();
    auto* screen = new QWidget(&window);
    awaitTask(copyToClipboard(*screen, "mot de passe 7Q!", "Mot de passe copié"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "mot de passe 7Q!");
    EXPECT_EQ(window.findChild<CopiedToast*>(), nullptr);
}

TEST(CopyToClipboardInTheApplication, ShowsTheToastOverTheApplicationFrame) {
    QTemporaryDir settings;
    fw::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(fw::Localisation::settingsFileName));
    localisation.initialise();
    fw::state::ProviderContainer container;
    // Filled in by the factory, which must have run by the time the root is shown.
    QWidget* home = nullptr;
    AppRoot root(container, localisation, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"), [&] {
        home = new QWidget;
        return home;
    });
    // At this width the home sits in a column, so the frame is narrower than the window and a
    // toast placed on the window itself would have a different parent.
    root.resize(1023, 700);
    root.show();
    ASSERT_NE(home, nullptr);
    awaitTask(copyToClipboard(*home, "0xabc", "Copié"));
    auto* toast = root.findChild<CopiedToast*>("copied-toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->parentWidget()->objectName(), "appFrame");
    EXPECT_TRUE(toast->isVisible());
}

} // namespace QV_UNIT_ID
} // namespace
