/*
 * Tests the capture screen around the browser: the tabs and panels by phase, the audit and its
 * retry, leaving, the finalisation and its dialogs. Most tests open the page and put a prepared
 * state through the notifier, so that a phase is reached without the work that leads to it; the
 * audit and finalisation tests press the buttons and let the real services run against local
 * servers. Results are read in two places, the provider's state and the widgets found by object
 * name, and closedWith tells how the page ended. Pages are recorded through the notifier with a
 * painted PNG, so nothing here has to load a page in the browser.
 */
#include "../network_stand_in.h"
#include "identity/services/archive_service.h"
#include "web_capture/capture/capture_step_tab.h"
#include "web_capture/capture/finalize_password_dialog.h"
#include "web_capture/capture/ntp_offset_text.h"
#include "web_constat_screen_rig.h"
#include "widgets/elided_label.h"
#include "widgets/icon_badge.h"
#include "widgets/text_controller.h"

#include <QLineEdit>
#include <QPointer>
#include <QTextDocument>
#include <QToolButton>

namespace {
namespace QV_UNIT_ID {

using namespace quorvantis;
using namespace quorvantis::web_capture;
using quorvantis::testing::pressDialogButton;
using quorvantis::testing::shownDialog;
using quorvantis::testing::waitUntil;

// The first size gives the desktop layout and the second one the notice.
const QSize kDesktop{1280, 720};
const QSize kNarrow{600, 720};

class WebConstatScreenTest : public quorvantis::testing::WebConstatScreenRig {
protected:
    // Object names count from 1 and the array from 0, so states[0] comes from webConstatStep1.
    std::array<CaptureStepState, 3> tabs() const {
        std::array<CaptureStepState, 3> states{};
        for (int i = 0; i < 3; ++i) {
            states[i] = part<CaptureStepTab>(QStringLiteral("webConstatStep%1").arg(i + 1))->stepState();
        }
        return states;
    }
    QString summary(const char* name) const {
        auto* value = part<framework::ElidedLabel>(QString::fromLatin1(name));
        // The full text and not the one drawn, which may be shortened to fit the sidebar.
        return value != nullptr ? value->fullText() : QString();
    }
    // A page recorded through the state, as a capture of the browser would.
    void recordPage(const QString& address, QColor colour) {
        // Runs the coroutine to its end, so the page is in the state when this returns.
        quorvantis::testing::runTask(notifier().addCapture(QStringLiteral("<html><body>page</body></html>"),
                                                           pagePng(colour), address));
    }
    // Pages ready to finalise, as after the audit and two captures.
    void readyToFinalise() {
        // Starts from the current state, not an empty one, so pages that are already there would
        // stay. The phase and report are put first and the two pages are then added to that state.
        WebConstatState ready = state();
        ready.phase = WebConstatPhase::navigating;
        ready.auditReport = report();
        notifier().put(ready);
        recordPage(origin + QStringLiteral("/capture-test/un"), QColor(0x55, 0x7a, 0x61));
        recordPage(QStringLiteral("https://example.org/deux"), QColor(0xd4, 0xaf, 0x37));
    }
    QDialog* passwordDialog() { return shownDialog(*navigator, "webConstatPasswordDialog"); }
    // The finalize button, the fixture's password twice, and the success dialog that follows (or null).
    QDialog* finaliseWithThePassword() {
        // The title has to be filled in by the caller: without one the button gives a message and
        // no dialog opens.
        click(QStringLiteral("webConstatFinalize"));
        QDialog* dialog = passwordDialog();
        // An assertion that returns cannot be used in a function with a result, so the failure is
        // added by hand and null tells the caller.
        if (dialog == nullptr) {
            ADD_FAILURE() << "no password dialog";
            return nullptr;
        }
        for (const char* field : {"webConstatPasswordField", "webConstatConfirmPasswordField"}) {
            typeIn(dialog, field, QString::fromLatin1(kPassword));
        }
        pressDialogButton(dialog, "Confirm");
        // Null here means that no success dialog came, for instance because the finalisation ended
        // in an error. Callers print the state's error message with it or check for null.
        return shownDialog(*navigator, "webConstatSuccessDialog");
    }
    void typeIn(QDialog* dialog, const char* field, const QString& text) {
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }
};

// One page is led through the phases in turn, so a row also shows that the widgets of the row
// before have gone. The done phase has no row; the finalisation test covers it.
TEST_F(WebConstatScreenTest, ShowsEachPhaseWithItsTabsPanelAndSummary) {
    open(kDesktop);
    struct Case {
        const char* name;
        WebConstatPhase phase;
        bool withReport;
        // With no message in the error phase the panel must fall back on the text for an unknown
        // error. The row that has one uses markup, to show that it is not interpreted.
        std::optional<QString> message;
        std::array<CaptureStepState, 3> tabs;
        const char* panel;
    };
    using enum CaptureStepState;
    const Case cases[] = {
        {"initial",
         WebConstatPhase::initial,
         false,
         std::nullopt,
         {active, pending, pending},
         "webConstatAuditPanel"},
        {"auditing",
         WebConstatPhase::auditing,
         false,
         std::nullopt,
         {active, pending, pending},
         "webConstatAuditPanel"},
        {"navigating",
         WebConstatPhase::navigating,
         true,
         std::nullopt,
         {done, active, pending},
         "webConstatBrowserPanel"},
        {"finalizing",
         WebConstatPhase::finalizing,
         true,
         std::nullopt,
         {done, done, active},
         "webConstatProgressPanel"},
        {"error_audit",
         WebConstatPhase::error,
         false,
         QStringLiteral("<b>x</b> & <i>y</i>"),
         {done, pending, pending},
         "webConstatErrorPanel"},
        {"error_unknown",
         WebConstatPhase::error,
         true,
         std::nullopt,
         {done, pending, pending},
         "webConstatErrorPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state per row, so that no report or message is carried over from the row before.
        WebConstatState next;
        next.phase = c.phase;
        // The proxy is reported in the finalizing row alone, whose checks look for the warning and
        // its mark.
        next.auditReport =
            c.withReport ? std::optional(report(12, c.phase == WebConstatPhase::finalizing)) : std::nullopt;
        next.errorMessage = c.message;
        // The state holds the key of the text and the panel translates it. Both values are set in
        // the other rows too, where the panel that would show them is not up.
        next.statusText = QStringLiteral("web_constat.finalize.step_encrypt");
        next.progress = 0.4;
        notifier().put(next);
        QApplication::processEvents();
        EXPECT_EQ(tabs(), c.tabs);
        EXPECT_TRUE(shown(QString::fromLatin1(c.panel)));
        EXPECT_EQ(shown(QStringLiteral("webConstatAuditStart")), c.phase == WebConstatPhase::initial);
        EXPECT_EQ(shown(QStringLiteral("webConstatAuditRunning")), c.phase == WebConstatPhase::auditing);
        // The summary depends on the report and not on the phase: the two error rows share a phase
        // and differ in this.
        EXPECT_EQ(shown(QStringLiteral("webConstatAuditSummary")), c.withReport);
        if (c.phase == WebConstatPhase::error) {
            auto* message = part<QLabel>(QStringLiteral("webConstatErrorMessage"));
            // In plain text "<b>x</b>" appears with its brackets. Rich text would drop them and
            // act on the tags.
            EXPECT_EQ(message->textFormat(), Qt::PlainText);
            EXPECT_EQ(message->text(),
                      c.message.value_or(localisation.tr("ui.web_constat_desktop_layout.erreur_inconnue")));
        }
        if (c.phase == WebConstatPhase::finalizing) {
            EXPECT_EQ(shownText("webConstatProgressStatus"),
                      localisation.tr("web_constat.finalize.step_encrypt"));
            // The bar counts in thousandths: 0.4 * 1000 = 400.
            EXPECT_EQ(shownBar(), 400);
            EXPECT_EQ(part<QProgressBar>(QStringLiteral("webConstatProgressBar"))->size(), QSize(320, 8));
            EXPECT_EQ(summary("webConstatAuditProxy"), localisation.tr("web_constat.audit.proxy_detected"));
            EXPECT_TRUE(part<framework::IconBadge>(QStringLiteral("webConstatAuditProxyIcon"))
                            ->property("proxyDetected")
                            .toBool());
        }
        if (c.withReport) {
            EXPECT_EQ(summary("webConstatAuditIp"), QStringLiteral("203.0.113.7"));
            EXPECT_EQ(summary("webConstatAuditNtp"), QStringLiteral("+12ms"));
        }
        screenshot(QString::fromLatin1(c.name));
    }
    EXPECT_EQ(part<QWidget>(QStringLiteral("webConstatSidebar"))->width(), 280);

    // What the address echo answered is shown as it came, in the line and in its tool tip.
    WebConstatState marked = state();
    // The last row has a report, so there is one to change here.
    marked.auditReport->ipAddress = QStringLiteral("<b>IP</b> <img src=x>");
    notifier().put(marked);
    auto* ip = part<framework::ElidedLabel>(QStringLiteral("webConstatAuditIp"));
    EXPECT_EQ(ip->textFormat(), Qt::PlainText);
    EXPECT_EQ(ip->fullText(), marked.auditReport->ipAddress);
    // Qt shows a tool tip as rich text when it looks like markup. Reading it through a document
    // gives what a user would see, and that must equal the raw address with its tags.
    QTextDocument tip;
    tip.setHtml(ip->toolTip());
    EXPECT_EQ(tip.toPlainText(), marked.auditReport->ipAddress);
}

TEST_F(WebConstatScreenTest, AuditsAgainstTheStandInAndSummarisesItsFindings) {
    // With no offset set, the clock check finds no drift that matters, and the audit can succeed.
    sntp.configure({.offsetMs = 0});
    // The address check answers late, so that the running audit can be seen.
    backend.server->faults().add(quorvantis::testing::ipFault(0, 700, "", ""));
    open(kDesktop);
    EXPECT_EQ(state().phase, WebConstatPhase::initial);
    click(QStringLiteral("webConstatAuditStart"));
    // The running view is there only until the late answer comes, so it is waited for before
    // anything else is checked.
    ASSERT_TRUE(waitUntil([this] { return shown(QStringLiteral("webConstatAuditRunning")); }));
    EXPECT_FALSE(shown(QStringLiteral("webConstatAuditStart")));
    screenshot(QStringLiteral("audit_running"));
    // Waits for the end of the audit and not for its success: a failed audit then stops here at
    // once with its message instead of using up the time limit.
    ASSERT_TRUE(waitUntil([this] { return state().phase != WebConstatPhase::auditing; }, 15000));
    ASSERT_EQ(state().phase, WebConstatPhase::navigating)
        << state().errorMessage.value_or(QString()).toStdString();
    ASSERT_TRUE(waitUntil([this] { return shown(QStringLiteral("webConstatBrowserPanel")); }));
    EXPECT_EQ(summary("webConstatAuditIp"), state().auditReport->ipAddress);
    // The measured offset includes the time the exchange took and differs from run to run, so the
    // text is worked out from the value in the state.
    EXPECT_EQ(summary("webConstatAuditNtp"), ntpOffsetText(state().auditReport->ntpOffsetMs));
    EXPECT_EQ(summary("webConstatAuditProxy"), localisation.tr("web_constat.audit.proxy_none"));
    EXPECT_FALSE(part<framework::IconBadge>(QStringLiteral("webConstatAuditProxyIcon"))
                     ->property("proxyDetected")
                     .toBool());
}

// The time server gives no answer, which makes the audit fail without a report. The missing report
// is what sends the retry back to the audit.
TEST_F(WebConstatScreenTest, RetryAfterAFailedAuditRunsTheAuditAgain) {
    sntp.configure({.silent = true});
    open(kDesktop);
    click(QStringLiteral("webConstatAuditStart"));
    // The long limit leaves room for the audit to give up on a server that does not answer.
    ASSERT_TRUE(waitUntil([this] { return shown(QStringLiteral("webConstatErrorPanel")); }, 15000));
    EXPECT_EQ(part<QLabel>(QStringLiteral("webConstatErrorMessage"))->text(),
              localisation.tr("web_constat.audit.ntp_failed"));
    EXPECT_FALSE(state().auditReport.has_value());
    using enum CaptureStepState;
    EXPECT_EQ(tabs(), (std::array{done, pending, pending}));

    // Back to the default settings, with which the time server answers again; the retry needs that
    // to succeed.
    sntp.configure({});
    click(QStringLiteral("webConstatRetry"));
    // Not straight to pages that could never be finalised: the audit runs again.
    EXPECT_TRUE(shown(QStringLiteral("webConstatAuditRunning")));
    ASSERT_TRUE(waitUntil([this] { return state().phase == WebConstatPhase::navigating; }, 15000));
    EXPECT_TRUE(state().auditReport.has_value());
    // One request from the failed run and one from the retry, so the second audit asked again and
    // did not reuse an earlier answer.
    EXPECT_EQ(backend.server->requests().to("/ip").size(), 2U);
    EXPECT_TRUE(waitUntil([this] { return shown(QStringLiteral("webConstatAuditSummary")); }));
}

// The counterpart of the retry after a failed audit: here the state has a report, so the retry
// returns to the pages and keeps what was captured.
TEST_F(WebConstatScreenTest, RetryAfterAFailedFinalisationGoesBackToThePagesWithTheTitleKept) {
    open(kDesktop);
    readyToFinalise();
    part<QLineEdit>(QStringLiteral("webConstatTitleField"))->setText(QStringLiteral("Offre du jour"));
    // A copy with its report and two pages, in which just the phase and the message are changed,
    // as a failed finalisation would leave it.
    WebConstatState failed = state();
    failed.phase = WebConstatPhase::error;
    failed.errorMessage = QStringLiteral("échec");
    notifier().put(failed);
    click(QStringLiteral("webConstatRetry"));
    // The phase is right as soon as the click returns; just the panel is waited for.
    EXPECT_EQ(state().phase, WebConstatPhase::navigating);
    EXPECT_EQ(state().captures.size(), 2U);
    ASSERT_TRUE(waitUntil([this] { return shown(QStringLiteral("webConstatBrowserPanel")); }));
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("webConstatTitleField"))->text(),
              QStringLiteral("Offre du jour"));
    // Two pages are still there, so the finalisation can be tried again without a new capture.
    EXPECT_TRUE(part<QPushButton>(QStringLiteral("webConstatFinalize"))->isEnabled());
}

TEST_F(WebConstatScreenTest, ANarrowWindowShowsTheNoticeAndWideningBringsBackTheSameScreen) {
    open(kDesktop);
    readyToFinalise();
    // The texts go in through the screen's controllers, and further down they are read from the
    // fields, so the link between the two has to survive as well.
    desktop().screenState().urlController->setText(QStringLiteral("example.org"));
    desktop().screenState().titleController->setText(QStringLiteral("Titre"));
    // Turns null by itself if the layout is deleted, which a plain pointer would not show.
    const QPointer<WebConstatDesktopLayout> layout = screen->desktopLayout();
    const WebConstatState before = state();

    resize(kNarrow);
    // The desktop layout is hidden and not deleted. It holds the fields' texts, so building it
    // anew would lose them.
    ASSERT_FALSE(layout.isNull());
    EXPECT_FALSE(layout->isVisible());
    ASSERT_NE(screen->mobileLayout(), nullptr);
    EXPECT_TRUE(shown(QStringLiteral("webConstatMobileText")));
    EXPECT_EQ(part<QLabel>(QStringLiteral("webConstatMobileText"))->text(),
              localisation.tr("web_constat.desktop_only"));
    EXPECT_EQ(state(), before);
    screenshot(QStringLiteral("notice"));

    resize(kDesktop);
    // The same object, and not a new layout filled with the same values.
    EXPECT_EQ(screen->desktopLayout(), layout);
    EXPECT_FALSE(screen->mobileLayout()->isVisible());
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(shown(QStringLiteral("webConstatBrowserPanel")));
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("webConstatTitleField"))->text(), QStringLiteral("Titre"));
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("webConstatAddress"))->text(), QStringLiteral("example.org"));
    EXPECT_EQ(part<QLabel>(QStringLiteral("webConstatCapturesCount"))->text(),
              localisation.trPositional("web_constat.navigation.captures_count", {QStringLiteral("2")}));

    // A finish while the notice is shown opens no dialog, neither then nor once the screen is back.
    resize(kNarrow);
    // The phase changes while the desktop layout is hidden. An empty result is enough, because no
    // dialog that would show it may open.
    WebConstatState finished = state();
    finished.phase = WebConstatPhase::done;
    finished.result = WebConstat{};
    notifier().put(finished);
    resize(kDesktop);
    // One more turn, so that a dialog held back until the layout returned would be there to be
    // found.
    QApplication::processEvents();
    EXPECT_EQ(navigator->findChild<QDialog*>(QStringLiteral("webConstatSuccessDialog")), nullptr);

    // The notice's back button closes the page with no value: the finished capture has nothing to lose.
    resize(kNarrow);
    click(QStringLiteral("webConstatMobileBack"));
    // Closing is asynchronous: the value arrives when the coroutine waiting for the page is
    // resumed.
    ASSERT_TRUE(waitUntil([this] { return closedWith.has_value(); }));
    EXPECT_FALSE(closedWith->isValid());
}

// Leaving, by the back link or by the notice's back button, asks first while captured pages would be
// lost; a finalisation under way or an empty capture leaves at once.
TEST_F(WebConstatScreenTest, LeavingAsksBeforeUnfinalisedCapturesAreDiscarded) {
    // With none no question may appear; the other two name the button that is pressed in the
    // dialog.
    enum class Answer { none, stay, discard };
    struct Case {
        const char* name;
        QSize size;
        int captures;
        WebConstatPhase phase;
        Answer answer;
    };
    // What decides is whether there are pages and whether the finalisation is running: two pages
    // in the navigating or the error phase bring the question, the same two in finalizing do not.
    // The width changes the button but not the rule.
    const Case cases[] = {
        {"no capture", kDesktop, 0, WebConstatPhase::navigating, Answer::none},
        {"stay", kDesktop, 2, WebConstatPhase::navigating, Answer::stay},
        {"discard", kDesktop, 2, WebConstatPhase::navigating, Answer::discard},
        {"failed finalisation", kDesktop, 2, WebConstatPhase::error, Answer::discard},
        {"finalising", kDesktop, 2, WebConstatPhase::finalizing, Answer::none},
        {"notice stay", kNarrow, 2, WebConstatPhase::navigating, Answer::stay},
        {"notice discard", kNarrow, 2, WebConstatPhase::navigating, Answer::discard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One container serves all the rows, so the pages of the row before are cleared here.
        notifier().startNewCapture();
        // Emptied before the page opens; otherwise the waits below would be satisfied by the
        // closing of the row before.
        closedWith.reset();
        open(c.size);
        readyToFinalise();
        WebConstatState arranged = state();
        // Two pages were recorded; a row with 0 drops them and one with 2 keeps them. Both lists
        // are cut alike, because a screenshot belongs to the capture at its index.
        arranged.captures.resize(static_cast<std::size_t>(c.captures));
        arranged.screenshots.resize(static_cast<std::size_t>(c.captures));
        arranged.phase = c.phase;
        notifier().put(arranged);
        // Narrow, the notice's back button stands for the back link.
        click(c.size == kNarrow ? QStringLiteral("webConstatMobileBack") : QStringLiteral("webConstatBack"));
        if (c.answer == Answer::none) {
            ASSERT_TRUE(waitUntil([this] { return closedWith.has_value(); }));
            EXPECT_FALSE(closedWith->isValid());
            EXPECT_EQ(navigator->findChild<QDialog*>(QStringLiteral("webConstatLeaveDialog")), nullptr);
            // Leaving without a question changes nothing in the state, so a running finalisation
            // keeps its pages.
            EXPECT_EQ(state(), arranged);
            continue;
        }
        // Null once the dialog is deleted, which the wait further down uses to tell that it has
        // gone.
        QPointer<QDialog> dialog = shownDialog(*navigator, "webConstatLeaveDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("webConstatLeaveDialogBody"))->text(),
                  localisation.trPositional("web_constat.leave.body", {QStringLiteral("2")}));
        // The condition lets one row per width through and leaves out the failed finalisation,
        // whose picture would take the same file name.
        if (c.answer == Answer::discard && c.phase == WebConstatPhase::navigating) {
            screenshotWith(*dialog, QStringLiteral("leave_prompt"));
        }
        // The secondary button stays on the page, and the primary one discards the pages and
        // leaves.
        pressDialogButton(dialog, c.answer == Answer::stay ? "Secondary" : "Primary");
        ASSERT_TRUE(waitUntil([&dialog] { return dialog.isNull(); }));
        if (c.answer == Answer::stay) {
            QApplication::processEvents();
            EXPECT_FALSE(closedWith.has_value());
            EXPECT_EQ(state(), arranged);
            EXPECT_TRUE(current()->isVisible());
            // The page is still open after staying, so it is taken away here before the next row
            // opens its own.
            navigator->pop();
            ASSERT_TRUE(waitUntil([this] { return closedWith.has_value(); }));
            continue;
        }
        ASSERT_TRUE(waitUntil([this] { return closedWith.has_value(); }));
        EXPECT_FALSE(closedWith->isValid());
        // Discarding empties the state as well as closing the page, so the next opening finds
        // nothing of it.
        EXPECT_EQ(state(), WebConstatState::initial());
    }
}

TEST_F(WebConstatScreenTest, TheFinalizeBarNeedsACaptureAndATitle) {
    open(kDesktop);
    WebConstatState navigating;
    navigating.phase = WebConstatPhase::navigating;
    navigating.auditReport = report();
    notifier().put(navigating);
    ASSERT_TRUE(waitUntil([this] { return shown(QStringLiteral("webConstatFinalizeBar")); }));
    // With no page the button is disabled, so the question of a title does not come up.
    EXPECT_FALSE(part<QPushButton>(QStringLiteral("webConstatFinalize"))->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("webConstatCapturesCount")));
    EXPECT_FALSE(shown(QStringLiteral("webConstatStrip")));

    recordPage(QStringLiteral("https://example.org/a"), Qt::darkCyan);
    // One page enables the button although no title has been typed: the title is checked when the
    // button is pressed, which the loop below does.
    EXPECT_TRUE(part<QPushButton>(QStringLiteral("webConstatFinalize"))->isEnabled());
    EXPECT_EQ(part<QLabel>(QStringLiteral("webConstatCapturesCount"))->text(),
              localisation.trPositional("web_constat.navigation.captures_count", {QStringLiteral("1")}));
    EXPECT_TRUE(shown(QStringLiteral("webConstatStrip")));
    // The strip shows the host alone, without the scheme and the path.
    EXPECT_EQ(part<framework::ElidedLabel>(QStringLiteral("webConstatStripHost0"))->fullText(),
              QStringLiteral("example.org"));
    EXPECT_EQ(part<QLabel>(QStringLiteral("webConstatStripThumb0"))->size(), QSize(80, 60));

    // A title of blanks counts as none, as the test for a missing title is made on the trimmed
    // text.
    for (const QString& title : {QString(), QStringLiteral("   \t")}) {
        SCOPED_TRACE(title.toStdString());
        part<QLineEdit>(QStringLiteral("webConstatTitleField"))->setText(title);
        click(QStringLiteral("webConstatFinalize"));
        QApplication::processEvents();
        EXPECT_EQ(snack(), localisation.tr("web_constat.finalize.title_required"));
        EXPECT_EQ(navigator->findChild<QDialog*>(QStringLiteral("webConstatPasswordDialog")), nullptr);
        // Otherwise the second round would find the first one's message, which has the same text,
        // and prove nothing.
        dismissSnack();
    }
    // A refused start must not leave the phase changed.
    EXPECT_EQ(state().phase, WebConstatPhase::navigating);
}

TEST_F(WebConstatScreenTest, ThePasswordDialogChecksInOrderAndStartsEachTimeEmptyAndHidden) {
    open(kDesktop);
    readyToFinalise();
    // The spaces are there to be removed: the finished result further down has to carry the title
    // without them.
    part<QLineEdit>(QStringLiteral("webConstatTitleField"))->setText(QStringLiteral("  Offre du jour  "));
    click(QStringLiteral("webConstatFinalize"));
    QDialog* dialog = passwordDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("webConstatPasswordContent"))->width(), 420);
    screenshotWith(*dialog, QStringLiteral("password_dialog"));

    struct Case {
        const char* name;
        QString password;
        QString confirmation;
        const char* message;
    };
    // The first row has a confirmation that differs as well, and the second no confirmation; both
    // must report the missing password, since that check comes before the comparison. The dialog
    // is the same one throughout, so a refusal must also leave it ready for the next attempt.
    const Case refused[] = {
        {"empty", QString(), QStringLiteral("abcdefgh"), "web_constat.finalize.password_required"},
        {"spaces", QStringLiteral("     "), QString(), "web_constat.finalize.password_required"},
        {"seven between spaces", QStringLiteral("  abcdefg  "), QStringLiteral("abcdefg"),
         "web_constat.finalize.password_too_short"},
        {"case differs", QStringLiteral("abcdefgh"), QStringLiteral("ABCDEFGH"),
         "web_constat.finalize.password_mismatch"},
        {"confirmation empty", QStringLiteral("abcdefgh"), QString(),
         "web_constat.finalize.password_mismatch"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        typeIn(dialog, "webConstatPasswordField", c.password);
        typeIn(dialog, "webConstatConfirmPasswordField", c.confirmation);
        pressDialogButton(dialog, "Confirm");
        QApplication::processEvents();
        // Under the dialog, on the screen, and the dialog stays with both fields as they were.
        EXPECT_EQ(snack(), localisation.tr(c.message));
        // A refusal does not close the dialog, and the texts compared next are the untrimmed ones,
        // so nothing has been tidied in the fields.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("webConstatPasswordField"))->text(),
                  c.password);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("webConstatConfirmPasswordField"))->text(),
                  c.confirmation);
        // Made into a string first; comparing two character pointers would compare their
        // addresses.
        if (std::string(c.name) == "case differs") {
            screenshotWith(*dialog, QStringLiteral("password_mismatch"));
        }
        dismissSnack();
    }

    // Each eye shows its own field and is written to the screen's state.
    dialog->findChild<QToolButton*>(QStringLiteral("webConstatConfirmPasswordFieldReveal"))->click();
    // The other field's flag must stay false: with one flag for both, a single click would uncover
    // the two of them.
    EXPECT_TRUE(desktop().screenState().showConfirmPassword);
    EXPECT_FALSE(desktop().screenState().showPassword);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("webConstatConfirmPasswordField"))->echoMode(),
              QLineEdit::Normal);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("webConstatPasswordField"))->echoMode(),
              QLineEdit::Password);

    // Cancelling changes nothing; the next opening starts empty and hidden.
    const WebConstatState before = state();
    pressDialogButton(dialog, "Cancel");
    // A closed dialog may be hidden and waiting for its deletion or gone already, and either will
    // do.
    ASSERT_TRUE(waitUntil([this] {
        auto* open = navigator->findChild<QDialog*>(QStringLiteral("webConstatPasswordDialog"));
        return open == nullptr || !open->isVisible();
    }));
    EXPECT_EQ(state(), before);
    // Deletes the closed dialog for good, so that the search by name after the next click finds
    // the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click(QStringLiteral("webConstatFinalize"));
    dialog = passwordDialog();
    ASSERT_NE(dialog, nullptr);
    // The flag set through the first dialog must have been cleared. It is kept in the screen's
    // state and so outlives the dialog.
    EXPECT_FALSE(desktop().screenState().showConfirmPassword);
    for (const char* field : {"webConstatPasswordField", "webConstatConfirmPasswordField"}) {
        SCOPED_TRACE(field);
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        EXPECT_EQ(edit->text(), QString());
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    }
    // Eight characters between spaces, and a confirmation that differs only by spaces: accepted trimmed.
    typeIn(dialog, "webConstatPasswordField", QStringLiteral("  abcdefgh  "));
    // Both texts trim to "abcdefgh", which has exactly the eight characters needed, and so they
    // are equal as well.
    typeIn(dialog, "webConstatConfirmPasswordField", QStringLiteral("abcdefgh "));
    pressDialogButton(dialog, "Confirm");
    // The finalisation does its real work here, encryption included, hence the long limit.
    ASSERT_TRUE(waitUntil([this] { return state().phase == WebConstatPhase::done; }, 60000))
        << state().errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(state().result->title, QStringLiteral("Offre du jour"));
    // The archive opens with the password without its spaces.
    const QByteArray zip = quorvantis::testing::runTask(identity::ArchiveService::decryptArchive(
        archiveBytes(state().result->fileHash), QStringLiteral("abcdefgh")));
    // A ZIP file starts with these two letters, so the decryption gave back the archive and not
    // noise.
    EXPECT_TRUE(zip.startsWith("PK"));
}

TEST_F(WebConstatScreenTest, FinalisationShowsEachStepThenTheAnchoredCaptureOnceAndClosesWithTrue) {
    open(kDesktop);
    readyToFinalise();
    part<QLineEdit>(QStringLiteral("webConstatTitleField"))->setText(QStringLiteral("Deux pages"));
    std::vector<std::pair<QString, double>> steps;
    // The list is declared before the subscription, so the subscription is gone before the list it
    // writes to. Changes that leave both text and progress alone are skipped, because the state
    // also changes for other reasons, such as the result.
    auto watch = scope->listen(webConstatProvider,
                               [&steps](const WebConstatState* previous, const WebConstatState& next) {
                                   if (previous == nullptr || previous->statusText != next.statusText ||
                                       previous->progress != next.progress) {
                                       steps.emplace_back(next.statusText, next.progress);
                                   }
                               });
    QDialog* success = finaliseWithThePassword();
    ASSERT_NE(success, nullptr) << state().errorMessage.value_or(QString()).toStdString();

    // Three pauses of 500 ms, each with its step's text and bar on screen, before the work.
    ASSERT_EQ(pauses.size(), 3U);
    // The steps with a pause. Anchoring has none, so it appears in the full list of steps below
    // and not here.
    const std::pair<const char*, double> shownSteps[] = {{"web_constat.finalize.step_zip", 0.2},
                                                         {"web_constat.finalize.step_encrypt", 0.4},
                                                         {"web_constat.finalize.step_sign", 0.65}};
    // The values were taken inside the pause, so they show that the panel had been brought up to
    // date before the work began. The bar stands at the rounded thousandths, for example 0.65 as
    // 650.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pauses[i].duration, std::chrono::milliseconds(500));
        EXPECT_EQ(pauses[i].statusText, QString::fromLatin1(shownSteps[i].first));
        EXPECT_EQ(pauses[i].shownStatus, localisation.tr(shownSteps[i].first));
        EXPECT_EQ(pauses[i].shownBar, std::lround(shownSteps[i].second * 1000));
    }
    // Anchoring appears twice with one text: 0.85 when it starts and 1.0 when it has ended. The
    // comparison with the recorded steps is exact and in order, so a step too many would fail as
    // well.
    const std::vector<std::pair<QString, double>> expected{
        {QStringLiteral("web_constat.finalize.step_zip"), 0.2},
        {QStringLiteral("web_constat.finalize.step_encrypt"), 0.4},
        {QStringLiteral("web_constat.finalize.step_sign"), 0.65},
        {QStringLiteral("web_constat.finalize.step_anchor"), 0.85},
        {QStringLiteral("web_constat.finalize.step_anchor"), 1.0}};
    EXPECT_EQ(steps, expected);

    const WebConstat& result = *state().result;
    // Asserted because the value is read further down, where an empty one could not be used.
    ASSERT_TRUE(result.txid.has_value());
    // The dialog carries its outcome as a property, which a test can read without looking at
    // colours or icons.
    EXPECT_TRUE(success->property("anchored").toBool());
    EXPECT_EQ(
        success->findChild<framework::ElidedLabel*>(QStringLiteral("webConstatSuccessHash"))->fullText(),
        result.fileHash);
    EXPECT_EQ(
        success->findChild<framework::ElidedLabel*>(QStringLiteral("webConstatSuccessTxid"))->fullText(),
        *result.txid);
    // Behind the dialog the pages are shown again and not the progress panel.
    EXPECT_TRUE(shown(QStringLiteral("webConstatBrowserPanel")));
    using enum CaptureStepState;
    EXPECT_EQ(tabs(), (std::array{done, done, done}));
    screenshotWith(*success, QStringLiteral("success_anchored"));

    // Rebuilds while the phase stays done open nothing more; Escape does not close it.
    recordPage(QStringLiteral("https://example.org/trois"), Qt::darkMagenta);
    // A dialog normally closes on Escape. Here the way out is its button, which also closes the
    // page with a value.
    QTest::keyClick(success, Qt::Key_Escape);
    QApplication::processEvents();
    // The page recorded just before changed the state while the phase stayed done, and that must
    // not have opened a second dialog.
    EXPECT_EQ(navigator->findChildren<QDialog*>(QStringLiteral("webConstatSuccessDialog")).size(), 1);
    EXPECT_TRUE(success->isVisible());

    pressDialogButton(success, "Done");
    ASSERT_TRUE(waitUntil([this] { return closedWith.has_value(); }));
    EXPECT_EQ(*closedWith, QVariant(true));
    // The root page alone is left, so the capture page was removed together with its dialog.
    EXPECT_EQ(navigator->routes().size(), 1U);
}

TEST_F(WebConstatScreenTest, AFinalisationSavedAsADraftShowsTheGoldMarkAndNoTxid) {
    // The anchoring service answers with an error. The part before it works as usual, so the
    // failure reaches a capture that is already complete in itself.
    addFault({{"path", "/anchor-full"}, {"status", 503}, {"body", R"({"message":"indisponible"})"}});
    open(kDesktop);
    readyToFinalise();
    part<QLineEdit>(QStringLiteral("webConstatTitleField"))->setText(QStringLiteral("Brouillon"));
    QDialog* success = finaliseWithThePassword();
    ASSERT_NE(success, nullptr);
    ASSERT_TRUE(state().result.has_value());
    // Without an anchor the finalisation still ends with a result. The missing txid marks it as a
    // draft, and the message of the service's answer is kept beside it.
    EXPECT_FALSE(state().result->txid.has_value());
    EXPECT_EQ(state().result->anchorError, QStringLiteral("indisponible"));
    EXPECT_FALSE(success->property("anchored").toBool());
    EXPECT_EQ(
        success->findChild<framework::ElidedLabel*>(QStringLiteral("webConstatSuccessTxid"))->fullText(),
        localisation.tr("ui.web_constat_desktop_layout.non_disponible_brouillon_local"));
    screenshotWith(*success, QStringLiteral("success_draft"));
    pressDialogButton(success, "Done");
    ASSERT_TRUE(waitUntil([this] { return closedWith.has_value(); }));
    // A draft closes the page with true like an anchored capture, since in both cases there is
    // something new to show.
    EXPECT_EQ(*closedWith, QVariant(true));
}

TEST_F(WebConstatScreenTest, APageOpenedAfterAFinishedCaptureStartsANewOne) {
    // The finished state is in place before the page is opened, as one left over from an earlier
    // visit would be.
    WebConstatState finished;
    finished.phase = WebConstatPhase::done;
    finished.auditReport = report();
    finished.result = WebConstat{};
    notifier().put(finished);
    // Gives the old capture a page, so that the comparison below also shows that its pages have
    // been dropped.
    recordPage(QStringLiteral("https://example.org/vieux"), Qt::gray);
    open(kDesktop);
    EXPECT_EQ(state(), WebConstatState::initial());
    EXPECT_TRUE(shown(QStringLiteral("webConstatAuditStart")));
    // The old state was done when the page opened, and this must not bring up the dialog for its
    // result.
    EXPECT_EQ(navigator->findChild<QDialog*>(QStringLiteral("webConstatSuccessDialog")), nullptr);

    // Any other phase is carried on as it stands.
    click(QStringLiteral("webConstatBack"));
    // The first page has to be closed before the second is opened, since both report to the same
    // closedWith.
    ASSERT_TRUE(waitUntil([this] { return closedWith.has_value(); }));
    EXPECT_FALSE(closedWith->isValid());
    WebConstatState failed;
    failed.phase = WebConstatPhase::error;
    failed.errorMessage = QStringLiteral("échec");
    notifier().put(failed);
    // Back to empty, so that it speaks of the page opened next.
    closedWith.reset();
    open(kDesktop);
    // Just the done phase starts anew; a failed capture is found again with its phase and message,
    // so that it can be retried.
    EXPECT_EQ(state(), failed);
    EXPECT_TRUE(shown(QStringLiteral("webConstatErrorPanel")));
}

} // namespace QV_UNIT_ID
} // namespace
