/*
 * Exercises the referral code dialog against a test backend that counts requests and can be told
 * what to answer or how long to wait. Most tests open the dialog from its row on the referral
 * screen, type a code, send it, and then read the dialog, the page's snack bar and the request
 * counts. One test awaits showReferralCodeDialog directly, to see the value its caller gets.
 * Replies arrive through the event loop, so their effects are waited for with waitUntil rather
 * than read at once.
 */
#include "billing/screens/referral_code_dialog.h"
#include "navigation/snack_bar.h"
#include "referral_page_fixture.h"
#include "screenshot.h"
#include "tasks/start_detached.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/progress_button.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace billing = quorvantis::billing;
using quorvantis::framework::SnackBar;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The page with a status that still takes a code, and the dialog opened from its row.
class ReferralCodeDialogTest : public quorvantis::testing::ReferralPageFixture {
protected:
    // Set by openDialog, or by the test itself when it opens the dialog another way. The helpers
    // below dereference it, so they need a dialog that is still open.
    QWidget* dialog = nullptr;

    // Builds the screen anew, waits for the status to load and clicks the row that offers to enter
    // a code. The row is there only while the status still takes one.
    void openDialog(const char* language = "fr") {
        openScreen(language);
        ASSERT_TRUE(settledOn("referralContent"));
        ASSERT_TRUE(shown("referralHaveCode"));
        QTest::mouseClick(part("referralHaveCode"), Qt::LeftButton);
        dialog = codeDialog();
        ASSERT_NE(dialog, nullptr);
    }
    QLineEdit* field() const { return dialog->findChild<QLineEdit*>(); }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
    QString errorText() const { return dialog->findChild<QLabel*>("referralCodeError")->text(); }
    void type(const QString& code) {
        // Cleared first, so that a code refused earlier does not run into the new one.
        field()->clear();
        QTest::keyClicks(field(), code);
    }
};

TEST_F(ReferralCodeDialogTest, OpensFocusedOnAFieldForTwelveCharactersOfCode) {
    signIn("ana@example.org");
    openDialog();
    EXPECT_EQ(dialog->window()->focusWidget(), field());
    EXPECT_EQ(field()->maxLength(), 12);
    EXPECT_EQ(field()->font().family(), "JetBrains Mono");
    EXPECT_EQ(field()->font().pixelSize(), 18);
    EXPECT_TRUE(field()->inputMethodHints().testFlag(Qt::ImhPreferUppercase));
    EXPECT_EQ(field()->placeholderText(), texts.tr("referral.code_hint"));
    EXPECT_TRUE(errorText().isEmpty());
}

TEST_F(ReferralCodeDialogTest, OnlySpacesSendNothingAndACodeIsSentAsTyped) {
    signIn("ben@example.org");
    openDialog();
    type("   ");
    button("referralCodeApply")->click();
    QTest::keyClick(field(), Qt::Key_Return);
    // Neither the button nor Enter may start a request for blank text, so the dialog is not busy
    // and the backend has counted nothing.
    EXPECT_FALSE(static_cast<billing::ReferralCodeDialog*>(dialog)->busy());
    EXPECT_EQ(sentCount("/referral/apply"), 0u);

    // Enter sends too; the stand-in knows no such code.
    type(" nope2345 ");
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !errorText().isEmpty(); }, 15000));
    EXPECT_EQ(errorText(), texts.tr("referral.error_invalid_code"));
    ASSERT_EQ(sentCount("/referral/apply"), 1u);
    // The spaces around the code go out with it. Blank text is held back, but a code is not
    // trimmed before sending.
    EXPECT_EQ(sent("/referral/apply")[0].body, R"({"code":" nope2345 "})");
    // Open for a correction, everything usable again.
    EXPECT_TRUE(dialog->isVisible());
    // A refusal has to undo the whole busy state, including the button's label, or the user could
    // not correct the code.
    EXPECT_TRUE(field()->isEnabled());
    EXPECT_TRUE(button("referralCodeCancel")->isEnabled());
    EXPECT_TRUE(button("referralCodeApply")->isEnabled());
    EXPECT_EQ(button("referralCodeApply")->text(), texts.tr("referral.apply"));
    saveScreenshot(*page, QStringLiteral("referral_dialog_refused_fr"));
}

TEST_F(ReferralCodeDialogTest, WhileBusyNothingReactsAndTheApplyButtonTurnsARing) {
    signIn("cid@example.org");
    openDialog();
    // Held by the stand-in long enough for a look; the state itself is set before any reply can come.
    addFault({{"path", "/referral/apply"},
              {"status", 400},
              {"delayMs", 1500},
              {"body", R"({"ok":false,"reason":"expired"})"}});
    type("ABCD2345");
    button("referralCodeApply")->click();
    auto* apply = static_cast<quorvantis::framework::ProgressButton*>(button("referralCodeApply"));
    // Read right after the click, with no waiting: the busy state has to be set within the click
    // itself.
    EXPECT_TRUE(static_cast<billing::ReferralCodeDialog*>(dialog)->busy());
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(button("referralCodeCancel")->isEnabled());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(apply->text().isEmpty());
    // isVisibleTo asks whether the ring is shown within the button, whatever the state of the
    // windows around it.
    EXPECT_TRUE(apply->indicator()->isVisibleTo(apply));
    EXPECT_EQ(apply->indicator()->size(), QSize(16, 16));
    saveScreenshot(*page, QStringLiteral("referral_dialog_busy_fr"));
    // A second press and Enter send nothing more.
    apply->click();
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !errorText().isEmpty(); }, 15000));
    EXPECT_EQ(errorText(), texts.tr("referral.error_expired"));
    // Counted after the refusal has arrived 1.5 seconds later, so a request sent by the second
    // press or by Enter would have had time to show up.
    EXPECT_EQ(sentCount("/referral/apply"), 1u);
}

TEST_F(ReferralCodeDialogTest, AnAppliedCodeClosesTheDialogAnnouncesTheCreditsAndFetchesAgain) {
    // Granted credits change the balance, so billing is read again; a pending referral changes
    // nothing there yet. The amounts check the number's form: 3 is written without decimals, 2.5
    // keeps its own.
    const struct {
        const char* name;
        const char* reply;
        QString snack;
        bool refreshesBilling;
    } cases[] = {
        {"3 credits", R"({"ok":true,"referral":"granted","credited":3})",
         texts.tr("referral.applied_granted", {{"count", "3"}}), true},
        {"2.5 credits", R"({"ok":true,"referral":"granted","credited":2.5})",
         texts.tr("referral.applied_granted", {{"count", "2.5"}}), true},
        {"pending", R"({"ok":true,"referral":"pending"})", texts.tr("referral.applied"), false},
    };
    signIn("dan@example.org");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        openDialog();
        // The backend's log keeps growing from row to row, and opening the page adds to it, so the
        // counts are taken after openDialog and compared as differences.
        const std::size_t statusReads = sentCount("/referral/me");
        const std::size_t billingReads = sentCount("/billing/info");
        answerNext("/referral/apply", 200, row.reply);
        type("ABCD2345");
        button("referralCodeApply")->click();
        ASSERT_TRUE(waitUntil([&] { return noCodeDialog(); }, 15000));
        const SnackBar* bar = SnackBar::current(*page);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->text(), row.snack);
        // Exactly one more read: the status is fetched again after success, but not twice.
        ASSERT_TRUE(waitUntil([&] { return sentCount("/referral/me") == statusReads + 1; }, 15000));
        ASSERT_TRUE(settledOn("referralContent"));
        if (row.refreshesBilling) {
            EXPECT_TRUE(waitUntil([&] { return sentCount("/billing/info") > billingReads; }, 15000));
        } else {
            // Checked once the status content is back, which gives an unwanted billing read time
            // to appear.
            EXPECT_EQ(sentCount("/billing/info"), billingReads);
        }
    }
}

TEST_F(ReferralCodeDialogTest, CancelGivesFalseAndAnyOtherCloseNone) {
    signIn("eve@example.org");
    openScreen();
    ASSERT_TRUE(settledOn("referralContent"));
    const struct {
        const char* name;
        bool cancel;
        std::optional<bool> expected;
    } cases[] = {{"cancel", true, false}, {"escape", false, std::nullopt}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The outer optional tells whether the call has returned, the inner one what it returned.
        // After Escape the outer holds a value while the inner is empty, which a single optional
        // could not tell from still waiting.
        std::optional<std::optional<bool>> answer;
        // A coroutine lambda reads its captures through the closure object, so the closure is kept
        // in a named variable: a temporary would be destroyed while the coroutine still waits for
        // the dialog.
        auto shown = [&]() -> QCoro::Task<> {
            answer = co_await billing::showReferralCodeDialog(*scope, *screen);
        };
        quorvantis::framework::startDetached(shown());
        dialog = codeDialog();
        ASSERT_NE(dialog, nullptr);
        // Baseline for the check below that closing without a code does not fetch the status
        // again.
        const std::size_t statusReads = sentCount("/referral/me");
        if (row.cancel) {
            button("referralCodeCancel")->click();
        } else {
            QTest::keyClick(field(), Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 15000));
        EXPECT_EQ(*answer, row.expected);
        EXPECT_EQ(sentCount("/referral/apply"), 0u);
        EXPECT_EQ(sentCount("/referral/me"), statusReads);
    }
}

TEST_F(ReferralCodeDialogTest, Screenshots) {
    // Skipped without a folder for the pictures, as the four combinations of language and size
    // each wait a full second for the delayed reply.
    if (qEnvironmentVariable("QV_SCREENSHOT_DIR").isEmpty()) {
        GTEST_SKIP() << "QV_SCREENSHOT_DIR is not set";
    }
    signIn("fay@example.org");
    // Arabic covers the right-to-left layout, which openScreen applies along with the language.
    for (const char* language : {"fr", "ar"}) {
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            page->resize(size);
            openDialog(language);
            // One delayed refusal serves both pictures: the second of waiting shows the busy
            // dialog, and the refusal then leaves it open with its error text.
            addFault({{"path", "/referral/apply"},
                      {"status", 400},
                      {"delayMs", 1000},
                      {"body", R"({"ok":false,"reason":"affiliate_attributed"})"}});
            type("K7MQ2XPT");
            button("referralCodeApply")->click();
            // Gives names such as fr_1280x720, so that the rounds do not overwrite each other's
            // pictures.
            const QString suffix =
                QStringLiteral("%1_%2x%3").arg(language).arg(size.width()).arg(size.height());
            saveScreenshot(*page, QStringLiteral("referral_dialog_busy_") + suffix);
            ASSERT_TRUE(waitUntil([&] { return !errorText().isEmpty(); }, 15000));
            saveScreenshot(*page, QStringLiteral("referral_dialog_refused_") + suffix);
            // Closed before the next round, because codeDialog takes the first visible dialog of
            // that name and could otherwise find this one.
            button("referralCodeCancel")->click();
            ASSERT_TRUE(waitUntil([&] { return noCodeDialog(); }, 15000));
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
