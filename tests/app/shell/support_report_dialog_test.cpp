#include "help_support_fixture.h"
#include "navigation/snack_bar.h"
#include "screenshot.h"
#include "shell/help/help_support_screen.h"
#include "shell/root/app_root.h"
#include "shell/support/support_providers.h"
#include "shell/support/support_report_dialog.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>

namespace framework = quorvantis::framework;
using quorvantis::shell::AppRoot;
using quorvantis::shell::HelpSupportScreen;
using quorvantis::shell::SupportReportDialog;
using quorvantis::shell::SupportReportKind;
using quorvantis::testing::runTask;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Parameters are taken by value so that the coroutine frame shares ownership of the result while
// it waits, even if the test has already dropped its own pointer. The optional tells two states
// apart: empty while the page is open, and filled once it has closed, possibly with an invalid
// QVariant.
QCoro::Task<> pushAndKeepResult(framework::Navigator* navigator, QWidget* page,
                                std::shared_ptr<std::optional<QVariant>> result) {
    *result = co_await navigator->pushForResult(page);
}

class SupportReportDialogTest : public quorvantis::testing::HelpSupportFixture {
protected:
    std::unique_ptr<AppRoot> root;

    void SetUp() override {
        HelpSupportFixture::SetUp();
        signIn(QStringLiteral("dee@example.org"));
        // The root is built after the base SetUp and the sign-in, because it takes the fixture's
        // scope and localisation, and the help screen made by the callback uses both as well.
        root = std::make_unique<AppRoot>(*scope, localisation,
                                         QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"),
                                         [this] { return new HelpSupportScreen(localisation, *scope); });
        root->resize(1280, 720);
        root->show();
    }
    void TearDown() override {
        // The widgets go first, while the scope and localisation they were built with are still
        // there; the base TearDown follows.
        root.reset();
        HelpSupportFixture::TearDown();
    }

    framework::Navigator& navigator() { return *root->navigator(); }

    // The form of kind pushed for a result over the help screen.
    SupportReportDialog* open(SupportReportKind kind, std::shared_ptr<std::optional<QVariant>> result = {}) {
        auto* dialog = new SupportReportDialog(localisation, *scope, kind);
        // The returned task is dropped on purpose: a QCoro task starts running when called and
        // carries on without its handle. A caller that does not care about the result still gets a
        // fresh holder, so the coroutine has somewhere to write when the page closes.
        pushAndKeepResult(&navigator(), dialog,
                          result ? std::move(result) : std::make_shared<std::optional<QVariant>>());
        return dialog;
    }
    template <typename T> static T* part(QWidget* dialog, const char* name) {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        // EXPECT_NE is used because the ASSERT macros need a function returning void. A missing
        // widget is reported by name, and null is still returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString errorShown(QWidget* dialog) {
        auto* error = part<QLabel>(dialog, "supportErrorText");
        // isVisible() is also false when a parent is hidden, so an empty string means that no
        // error can be seen, whatever text the label still holds.
        return error->isVisible() ? error->text() : QString();
    }
    static void star(QWidget* dialog, int stars) {
        // The number becomes part of the object name, so 4 clicks "supportStar4". The temporary
        // byte array lives until the end of the whole expression, long enough for the lookup.
        QTest::mouseClick(part<QToolButton>(dialog, QStringLiteral("supportStar%1").arg(stars).toLatin1()),
                          Qt::LeftButton);
    }
    static void send(QWidget* dialog) {
        QTest::mouseClick(part<QPushButton>(dialog, "supportSendButton"), Qt::LeftButton);
    }
    // Counts what has arrived since the backend started, so a test with several sends compares
    // against an earlier value.
    std::size_t received() const { return backend.server->requests().to("/support/report").size(); }
    // The send that the form started has ended once nothing but the scope holds the service (the closed
    // form, deleted here as the event loop would, held it too).
    bool sendEnded() {
        // Deferred deletions wait for control to return to the event loop that posted them, so
        // they are flushed here explicitly; otherwise a closed form could keep its hold on the
        // service.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return scope->read(quorvantis::shell::supportServiceProvider).use_count() == 1;
    }
    // Typed key by key, each key carrying its text, so letters outside ASCII arrive as a keyboard gives them.
    static void type(QWidget* input, const QString& text) {
        for (const QChar c : text) {
            // A line break is sent as the Return key, which is how the editor receives it from a
            // keyboard.
            if (c == QLatin1Char('\n')) {
                QTest::keyClick(input, Qt::Key_Return);
            } else {
                QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
};

TEST_F(SupportReportDialogTest, TheFormChecksRatingAndLengthBeforeAnythingIsSent) {
    // The length limit is tested from both sides. "  123456789  " is 13 characters long but 9 once
    // trimmed, so it is refused; with one more digit it trims to 10 and is sent. Feedback follows
    // another rule: 5 stars without text are accepted, while text without a star is refused.
    const struct Case {
        const char* name;
        SupportReportKind kind;
        int stars; // 0: none chosen
        QString typed;
        const char* errorKey; // null: sent
        const char* body;     // the expected body when sent, or null to skip the comparison
    } cases[] = {
        {"bug of 9 trimmed characters", SupportReportKind::bug, 0, QStringLiteral("  123456789  "),
         "support.report.error_too_short", nullptr},
        {"bug of 10 trimmed characters", SupportReportKind::bug, 0, QStringLiteral("  1234567890  "), nullptr,
         nullptr},
        {"feedback without text, 5 stars", SupportReportKind::feedback, 5, QString(), nullptr,
         "empty_feedback_body.json"},
        {"feedback with text but no star", SupportReportKind::feedback, 0,
         QStringLiteral("Une remarque assez longue."), "support.report.error_rating", nullptr},
        {"bug typed as in the fixed report", SupportReportKind::bug, 0,
         QStringLiteral("  L'export PDF s'arrête à la page 2.\n"), nullptr, "bug_report_body.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = std::make_shared<std::optional<QVariant>>();
        SupportReportDialog* dialog = open(c.kind, result);
        type(part<QPlainTextEdit>(dialog, "supportMessageInput"), c.typed);
        // Zero must skip the click, because the bug form has no star buttons to find.
        if (c.stars > 0) {
            star(dialog, c.stars);
        }
        // Requests from earlier cases stay in the log, so the count is taken just before each
        // send.
        const std::size_t before = received();
        send(dialog);
        // A refusal by the form itself is there as soon as the click returns, so nothing is
        // awaited. The form stays on top and is popped by hand, which leaves the help screen for
        // the next case.
        if (c.errorKey != nullptr) {
            EXPECT_EQ(errorShown(dialog), localisation.tr(c.errorKey));
            EXPECT_FALSE(dialog->sending());
            EXPECT_EQ(navigator().top(), dialog);
            EXPECT_EQ(received(), before);
            navigator().pop();
            continue;
        }
        // After an accepted report the form closes itself, and that is what fills the result. An
        // error that kept it open would let this wait run out.
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 15000));
        // The first star goes through the shared pointer, the second through the optional.
        EXPECT_EQ(**result, QVariant(true));
        ASSERT_EQ(received(), before + 1);
        if (c.body != nullptr) {
            EXPECT_EQ(QByteArray::fromStdString(backend.server->requests().to("/support/report").back().body),
                      dataFile(c.body));
        }
        framework::SnackBar* bar = framework::SnackBar::current(navigator());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->text(), localisation.tr("support.report.sent"));
        // Under the application's style sheet too, the bar holds its text and padding of 14 px.
        EXPECT_GE(bar->height(), QFontMetrics(bar->font()).height() + 28);
        EXPECT_EQ(navigator().top()->objectName(), QStringLiteral("helpSupportScreen"));
    }
    saveScreenshot(*root, QStringLiteral("support_report_sent_1280"));
}

TEST_F(SupportReportDialogTest, InputStopsAt4000CharactersAndTheCounterFollows) {
    SupportReportDialog* dialog = open(SupportReportKind::bug);
    auto* input = part<QPlainTextEdit>(dialog, "supportMessageInput");
    auto* counter = part<QLabel>(dialog, "supportCharacterCounter");
    EXPECT_EQ(counter->text(), QStringLiteral("0/4000"));
    type(input, QStringLiteral("abc"));
    EXPECT_EQ(counter->text(), QStringLiteral("3/4000"));

    input->clear();
    // 3999 characters plus "yz" would make 4001. The input takes what still fits, so "y" becomes
    // character 4000 and "z" is dropped, instead of the whole insertion being refused.
    input->insertPlainText(QString(3999, QLatin1Char('x')) + QStringLiteral("yz"));
    EXPECT_EQ(input->toPlainText(), QString(3999, QLatin1Char('x')) + QStringLiteral("y"));
    EXPECT_EQ(counter->text(), QStringLiteral("4000/4000"));
    // Typed in the middle of a full text: refused, the text stays as it was.
    QTextCursor cursor = input->textCursor();
    // textCursor() returns a copy, so the move takes effect once the cursor is set back on the
    // input.
    cursor.setPosition(10);
    input->setTextCursor(cursor);
    type(input, QStringLiteral("Q"));
    // Cutting the end off after inserting "Q" would also leave 4000 characters but lose the final
    // "y", so the whole text is compared and not just its length.
    EXPECT_EQ(input->toPlainText(), QString(3999, QLatin1Char('x')) + QStringLiteral("y"));

    send(dialog);
    ASSERT_TRUE(waitUntil([&] { return received() == 1; }, 15000));
    const auto body = nlohmann::json::parse(backend.server->requests().to("/support/report").back().body);
    // size() counts bytes; the text is plain ASCII, so 4000 bytes are 4000 characters.
    EXPECT_EQ(body["message"].get<std::string>().size(), 4000U);
}

TEST_F(SupportReportDialogTest, RefusalsShowTheirTextAndKeepWhatWasEntered) {
    const struct Case {
        const char* name;
        nlohmann::json fault;
        const char* errorKey;
    } cases[] = {
        {"400", {{"status", 400}}, "support.report.error_invalid"},
        {"429", {{"status", 429}}, "support.report.error_rate_limited"},
        {"200", {{"status", 200}, {"body", "{}"}}, "support.report.error_failed"},
        {"500", {{"status", 500}}, "support.report.error_failed"},
        {"dropped connection", {{"drop", true}}, "support.report.error_failed"},
    };
    // One form serves all the cases, so each later case also shows that a refused report can be
    // sent again without entering anything anew.
    SupportReportDialog* dialog = open(SupportReportKind::feedback);
    auto* input = part<QPlainTextEdit>(dialog, "supportMessageInput");
    type(input, QStringLiteral("Bien, mais lent."));
    star(dialog, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is const, so the path is added to a copy.
        nlohmann::json fault = c.fault;
        fault["path"] = "/support/report";
        addFault(fault);
        send(dialog);
        // This relies on the click turning sending() on before it returns; if that came later, the
        // wait would end before the attempt had begun.
        ASSERT_TRUE(waitUntil([&] { return !dialog->sending(); }, 15000));
        EXPECT_EQ(errorShown(dialog), localisation.tr(c.errorKey));
        EXPECT_EQ(input->toPlainText(), QStringLiteral("Bien, mais lent."));
        EXPECT_EQ(dialog->rating(), 3);
        EXPECT_TRUE(input->isEnabled());
        EXPECT_TRUE(part<QPushButton>(dialog, "supportSendButton")->isEnabled());
        EXPECT_EQ(navigator().top(), dialog);
    }
    saveScreenshot(*root, QStringLiteral("support_report_feedback_error_1280"));
    root->resize(600, 720);
    saveScreenshot(*root, QStringLiteral("support_report_feedback_error_600"));
    // Typing keeps the error; choosing a star clears it.
    type(input, QStringLiteral("!"));
    // The error still shown is that of the last case, the dropped connection.
    EXPECT_EQ(errorShown(dialog), localisation.tr("support.report.error_failed"));
    star(dialog, 4);
    EXPECT_EQ(errorShown(dialog), QString());
    EXPECT_EQ(dialog->rating(), 4);
}

TEST_F(SupportReportDialogTest, NobodySignedInIsAFailureWithNothingSent) {
    // SetUp has signed a user in, so the session is ended before the form opens.
    runTask(auth.signOut());
    SupportReportDialog* dialog = open(SupportReportKind::bug);
    // At 19 characters the text passes the length check, so the failure below comes from the
    // missing user and not from the form's own checks.
    QTest::keyClicks(part<QPlainTextEdit>(dialog, "supportMessageInput"),
                     QStringLiteral("Rien ne marche ici."));
    send(dialog);
    ASSERT_TRUE(waitUntil([&] { return !dialog->sending(); }));
    EXPECT_EQ(errorShown(dialog), localisation.tr("support.report.error_failed"));
    EXPECT_EQ(received(), 0U);
}

TEST_F(SupportReportDialogTest, WhileSendingTheInputsWaitAndAClosedPageShowsNothing) {
    const auto result = std::make_shared<std::optional<QVariant>>();
    SupportReportDialog* dialog = open(SupportReportKind::feedback, result);
    type(part<QPlainTextEdit>(dialog, "supportMessageInput"), QStringLiteral("Parfait."));
    star(dialog, 5);
    // The reply is held back for 600 ms, which leaves time to look at the form while its request
    // is under way.
    addFault({{"path", "/support/report"}, {"delayMs", 600}});
    send(dialog);
    EXPECT_TRUE(dialog->sending());
    EXPECT_FALSE(part<QPlainTextEdit>(dialog, "supportMessageInput")->isEnabled());
    EXPECT_FALSE(part<QToolButton>(dialog, "supportStar2")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(dialog, "supportSendButton")->isEnabled());
    EXPECT_TRUE(part<framework::CircularProgressIndicator>(dialog, "supportSendProgress")->isVisible());
    saveScreenshot(*root, QStringLiteral("support_report_feedback_sending_1280"));

    QTest::mouseClick(part<QToolButton>(dialog, "supportReportBack"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    // Closing with the back arrow fills the result with an invalid QVariant, unlike the true that
    // an accepted report returns.
    EXPECT_FALSE(result->value().isValid());
    // The checks below look for things that must not happen, so they mean something only once the
    // abandoned send has run to its end. Made earlier, they would pass before the reply had a
    // chance to show a bar or pop a page.
    ASSERT_TRUE(waitUntil([&] { return sendEnded(); }, 15000));
    EXPECT_EQ(received(), 1U);
    EXPECT_EQ(framework::SnackBar::current(navigator()), nullptr);
    // A late success must not pop a second page: the help screen has to remain as the sole route.
    ASSERT_EQ(navigator().routes().size(), 1U);
    EXPECT_EQ(navigator().top()->objectName(), QStringLiteral("helpSupportScreen"));
}

TEST_F(SupportReportDialogTest, TheHelpScreenOpensBothKindsAndTheBackArrowSendsNothing) {
    const struct Case {
        const char* entry;
        SupportReportKind kind;
        const char* titleKey;
        bool stars;
        const char* screenshot;
    } cases[] = {
        {"helpBugReportEntry", SupportReportKind::bug, "support.report.title_bug", false,
         "support_report_bug"},
        {"helpFeedbackEntry", SupportReportKind::feedback, "support.report.title_feedback", true,
         "support_report_feedback"},
    };
    saveScreenshot(*root, QStringLiteral("help_support_1280"));
    root->resize(600, 720);
    saveScreenshot(*root, QStringLiteral("help_support_600"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The previous case ends at a width of 600, so the wide size is restored before the next
        // form opens.
        root->resize(1280, 720);
        QTest::mouseClick(navigator().top()->findChild<QWidget*>(QString::fromLatin1(c.entry)),
                          Qt::LeftButton);
        // The cast gives null if the click opened some other page or none.
        auto* dialog = qobject_cast<SupportReportDialog*>(navigator().top());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->kind(), c.kind);
        EXPECT_EQ(part<QLabel>(dialog, "supportReportTitle")->text(), localisation.tr(c.titleKey));
        EXPECT_EQ(dialog->findChild<QToolButton*>(QStringLiteral("supportStar1")) != nullptr, c.stars);
        EXPECT_EQ(part<QLabel>(dialog, "supportAttachedInfo")->text(),
                  localisation.tr("support.report.attached_info",
                                  {{QStringLiteral("version"), QStringLiteral("1.0.0+334")},
                                   {QStringLiteral("platform"), QStringLiteral("linux")},
                                   {QStringLiteral("language"), QStringLiteral("fr")}}));
        // Send is enabled on an untouched form, since the rating and length are checked when it is
        // pressed.
        EXPECT_TRUE(part<QPushButton>(dialog, "supportSendButton")->isEnabled());
        if (c.stars) {
            star(dialog, 4);
        }
        type(part<QPlainTextEdit>(dialog, "supportMessageInput"),
             QStringLiteral("L'aperçu du certificat reste vide après l'import."));
        saveScreenshot(*root, QString::fromLatin1(c.screenshot) + QStringLiteral("_1280"));
        root->resize(600, 720);
        saveScreenshot(*root, QString::fromLatin1(c.screenshot) + QStringLiteral("_600"));
        QTest::mouseClick(part<QToolButton>(dialog, "supportReportBack"), Qt::LeftButton);
        // The back arrow must take effect within the click; nothing is awaited here, and the next
        // case looks for its entry on this page.
        EXPECT_EQ(navigator().top()->objectName(), QStringLiteral("helpSupportScreen"));
    }
    EXPECT_EQ(received(), 0U);
}

} // namespace QV_UNIT_ID
} // namespace
