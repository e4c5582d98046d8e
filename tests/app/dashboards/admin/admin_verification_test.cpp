#include "../../../support/screenshot.h"
#include "../../../support/wait_until.h"
#include "auth_scope_fixture.h"
#include "dashboards/admin/admin_accounts_section.h"
#include "dashboards/admin/admin_dashboard_screen.h"
#include "dashboards/admin/admin_providers.h"
#include "dashboards/admin/admin_reverification_page.h"
#include "navigation/snack_bar.h"
#include "settings/app_settings.h"
#include "theme/palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <fstream>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::dashboards::AdminDashboardScreen;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;
using View = AdminDashboardScreen::View;

namespace {
namespace QV_UNIT_ID {

const std::string kAdministrator = quorvantis::framework::settings::kAdministratorEmail;

// The administrator screen over the real plugins and the stand-in, which holds the codes as forms made
// with Python's hashlib.pbkdf2_hmac.
class AdminVerificationTest : public quorvantis::testing::AuthScopeFixture {
protected:
    // The address is marked as verified before the sign-in because a session keeps the state it
    // was opened with; a later change at the backend does not reach it.
    void SetUp() override {
        AuthScopeFixture::SetUp();
        std::ifstream in(std::filesystem::path(QV_SOURCE_DIR) / "tests/data/admin/verification_codes.json");
        const nlohmann::json vectors = nlohmann::json::parse(in);
        six = QString::fromStdString(vectors["sixDigitCode"].get<std::string>());
        four = QString::fromStdString(vectors["fourDigitCode"].get<std::string>());
        ASSERT_EQ(backend.put("/control/admin", {{"verificationCodes", vectors["verificationCodes"]}}).status,
                  200);
        adminUid = createUser(kAdministrator, "pass-1234");
        backend.server->users().setEmailVerified(adminUid, true);
        signInDirectly(kAdministrator, "pass-1234");
        window.resize(1280, 720);
        window.show();
    }
    void TearDown() override {
        // The screen goes while the scope it was built on still exists. It is also a child of
        // window, and deleting it here takes it out of that parent, so it is deleted only once.
        screen.reset();
        AuthScopeFixture::TearDown();
    }

    // Needs a signed-in administrator, since it waits for the page that asks for the code. A
    // second call deletes the screen of the first, so references and child pointers taken earlier
    // must not be used after it.
    AdminDashboardScreen& open() {
        screen = std::make_unique<AdminDashboardScreen>(*scope);
        screen->setParent(&window);
        // A widget holds one layout at a time, so a second open() uses the one that is there.
        auto* layout = window.layout() != nullptr ? window.layout() : new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen.get());
        screen->show();
        EXPECT_TRUE(waitUntil([this] { return screen->view() == View::reverification; }, 15000));
        return *screen;
    }
    // Null when the screen holds no such field, so callers need the code page to be the one in
    // view.
    QLineEdit* field() const { return screen->findChild<QLineEdit*>("adminCodeField"); }
    // Types text and confirms; waits for the backend's answer.
    void confirm(const QString& text) {
        // Text that the page refuses by itself starts no request, so the wait below ends at once.
        // A failed assertion in here leaves only this helper, and the test goes on.
        field()->setText(text);
        screen->findChild<QPushButton*>("adminConfirmButton")->click();
        ASSERT_TRUE(waitUntil([this] { return !screen->isVerifying(); }, 20000));
    }
    // Gives an empty string for a label that is missing or hidden as well as for one without text.
    // Visibility is taken relative to the screen, so it does not depend on the window being on
    // display.
    QString shown(const char* name) const {
        auto* label = screen->findChild<QLabel*>(name);
        return label != nullptr && label->isVisibleTo(screen.get()) ? label->text() : QString();
    }
    // Counts the requests since the test began, so expected numbers add up from one confirm() to
    // the next.
    std::size_t verifications() const { return backend.server->requests().to("/admin/verify").size(); }

    QWidget window;
    std::unique_ptr<AdminDashboardScreen> screen;
    QString six;
    QString four;
    std::string adminUid;
};

TEST_F(AdminVerificationTest, WhatIsTypedDecidesThePageTheLinesAndWhatIsSent) {
    AdminDashboardScreen& admin = open();
    const QString rejected =
        localisation.tr("ui.admin_dashboard_screen.code_d_authentification_incorrect_veuill");
    struct Case {
        const char* name;
        QString typed;
        View view;
        QString validation;
        QString rejectedLine;
        std::size_t sent;
    } cases[] = {
        {"nothing typed", "", View::reverification,
         localisation.tr("ui.admin_dashboard_screen.code_obligatoire"), "", 0},
        {"three digits", "123", View::reverification,
         localisation.tr("ui.admin_dashboard_screen.code_trop_court"), "", 0},
        {"a wrong code", "999999", View::reverification, "", rejected, 1},
        {"the code and a space", six + " ", View::reverification, "", rejected, 2},
        {"the four-digit code", four, View::dashboard, "", "", 3},
    };
    // The cases share one page and run in order, so sent is a running total: the empty and the
    // three-digit text leave it at 0, the wrong code makes it 1, the code with a space 2 and the
    // four-digit code 3. The accepted code has to stay last, because it leaves the code page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        confirm(c.typed);
        EXPECT_EQ(admin.view(), c.view);
        EXPECT_EQ(verifications(), c.sent);
        if (c.view == View::reverification) {
            EXPECT_EQ(shown("adminCodeValidation"), c.validation);
            EXPECT_EQ(shown("adminCodeRejected"), c.rejectedLine);
            // The space after the right code is neither cut off nor forgiven: the text goes out as
            // typed, is refused and stays in the field.
            EXPECT_EQ(field()->text(), c.typed) << "the text is kept";
            if (c.sent == 1) {
                quorvantis::testing::saveScreenshot(window, "admin_reverification_rejected_fr");
            }
        }
    }
    // The recorded body holds the code masked, so this proves the shape of the request, a single
    // field named code, and not which code was sent.
    EXPECT_EQ(backend.server->requests().to("/admin/verify").back().body, R"({"code":"***"})");
    quorvantis::testing::saveScreenshot(window, "admin_dashboard_wide_fr");
    EXPECT_EQ(admin.findChild<QWidget*>("adminDashboardLock"), nullptr) << "no lock beside the sidebar";

    // The narrow frame locks: the page asks again with an empty field and no line.
    window.resize(600, 900);
    // The button is waited for rather than looked up at once, since the narrow layout need not be
    // in place when resize() returns.
    ASSERT_TRUE(waitUntil([&] { return admin.findChild<QToolButton*>("adminDashboardLock") != nullptr; }));
    quorvantis::testing::saveScreenshot(window, "admin_dashboard_narrow_fr");
    admin.findChild<QToolButton*>("adminDashboardLock")->click();
    EXPECT_EQ(admin.view(), View::reverification);
    EXPECT_EQ(field()->text(), "");
    EXPECT_EQ(shown("adminCodeRejected"), "");
    // The six-digit code opens the same area as the four-digit one did above.
    confirm(six);
    EXPECT_EQ(admin.view(), View::dashboard);
}

TEST_F(AdminVerificationTest, TheBackupCodeIsMailedAndOpensOnce) {
    AdminDashboardScreen& admin = open();
    screen->findChild<QPushButton*>("adminBackupCodeButton")->click();
    ASSERT_TRUE(waitUntil([this] { return fw::SnackBar::current(window) != nullptr; }, 15000));
    EXPECT_EQ(fw::SnackBar::current(window)->text(),
              localisation.tr("ui.admin_dashboard_screen.un_e_mail_de_reinitialisation"));
    const QString code =
        QString::fromStdString(backend.lastEmail(kAdministrator)["content"]["code"].get<std::string>());
    confirm(code);
    EXPECT_EQ(admin.view(), View::dashboard);
    // Locking brings back the code page without a new sign-in, so the second attempt differs from
    // the first only in that the code has been used.
    admin.lockAdminSession();
    confirm(code);
    EXPECT_EQ(shown("adminCodeRejected"),
              localisation.tr("ui.admin_dashboard_screen.code_d_authentification_incorrect_veuill"));

    screen->findChild<QPushButton*>("adminBackupCodeButton")->click();
    ASSERT_TRUE(waitUntil(
        [this] {
            // The line about the sent mail may still be on display, so the text is compared too;
            // the presence of a snack bar alone would end the wait too early.
            return fw::SnackBar::current(window) != nullptr &&
                   fw::SnackBar::current(window)->text() ==
                       localisation.tr("ui.admin_dashboard_screen.envoi_du_code_impossible");
        },
        15000))
        << "a second one within the minute is refused, and the page says so";
}

TEST_F(AdminVerificationTest, FiveWrongCodesGiveTheWaitingLineUntilTheBackendsClockHasPassedIt) {
    AdminDashboardScreen& admin = open();
    for (int i = 0; i < 5; ++i) {
        confirm("000000");
    }
    // The sixth attempt uses a right code and still gets the waiting line: after five errors the
    // lock decides, not the code.
    confirm(six);
    EXPECT_EQ(shown("adminVerificationStatus"),
              localisation.tr("ui.admin_dashboard_screen.trop_de_tentatives", {{"minutes", "15"}}));
    EXPECT_FALSE(screen->findChild<QPushButton*>("adminConfirmButton")->isEnabled());
    quorvantis::testing::saveScreenshot(window, "admin_reverification_locked_fr");
    // Taken after the refused sixth attempt, so the click that follows must leave this number as
    // it is.
    const std::size_t sent = verifications();
    screen->findChild<QPushButton*>("adminConfirmButton")->click();
    EXPECT_EQ(verifications(), sent) << "nothing is sent while locked";
    EXPECT_EQ(admin.view(), View::reverification);

    ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", 15 * 60}}).status, 200);
    signInDirectly(kAdministrator, "pass-1234");
    // This replaces the screen that admin refers to, which is why only again is used from here on.
    AdminDashboardScreen& again = open();
    confirm(six);
    EXPECT_EQ(again.view(), View::dashboard);
}

TEST_F(AdminVerificationTest, AnUnreadableOrFailedReplyIsUnavailableAndAnotherAccountIsRestricted) {
    AdminDashboardScreen& admin = open();
    struct Case {
        const char* name;
        nlohmann::json fault;
    } cases[] = {
        {"a 200 without verified",
         {{"path", "/admin/verify"}, {"status", 200}, {"body", R"({"verified":"yes"})"}}},
        {"a failure of the service", {{"path", "/admin/verify"}, {"status", 503}}},
        {"a reply cut short", {{"path", "/admin/verify"}, {"drop", true}}},
    };
    // Each fault is added right before the one confirm() it is meant for, and the code is a right
    // one, so only the reply can keep the page closed. The first case answers 200 with the text
    // "yes" for verified: the status alone does not open the dashboard, and neither does a value
    // of the wrong type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addFault(c.fault);
        confirm(six);
        EXPECT_EQ(admin.view(), View::reverification);
        EXPECT_EQ(shown("adminVerificationStatus"),
                  localisation.tr("ui.admin_dashboard_screen.verification_indisponible"));
    }
    // The stand-in refuses the administrator it was configured with no longer.
    ASSERT_EQ(backend.put("/control/admin", {{"administratorEmail", "someone@example.org"}}).status, 200);
    // The same code as in the loop, but now the backend answers and refuses the account. That
    // leads to the restricted view, where a failed reply left the code page open for another try.
    confirm(six);
    EXPECT_EQ(admin.view(), View::restricted);
}

TEST_F(AdminVerificationTest, AReplyForAnEarlierSessionIsDropped) {
    AdminDashboardScreen& admin = open();
    // The delay holds the reply back long enough for a sign-out and a new sign-in to take place
    // while it is on its way.
    addFault({{"path", "/admin/verify"}, {"delayMs", 1500}});
    field()->setText(six);
    screen->findChild<QPushButton*>("adminConfirmButton")->click();
    ASSERT_TRUE(admin.isVerifying());
    quorvantis::testing::saveScreenshot(window, "admin_reverification_busy_fr");
    // The stand-in notes a request's App Check header as it arrives, before the delay holds it.
    ASSERT_TRUE(waitUntil(
        [this] {
            return backend.get("/control/app-check/requests").raw.find("/admin/verify") != std::string::npos;
        },
        15000));
    // Only now, with the request known to have arrived, does the session change. An earlier
    // sign-out could have come before the request was sent, and the test would then show nothing
    // about late replies.
    runTask(auth.signOut());
    signInDirectly(kAdministrator, "pass-1234");
    // Guards the test itself: had the reply come before the new sign-in, the checks below would
    // not be about a dropped one.
    ASSERT_TRUE(admin.isVerifying()) << "the reply is still on its way";
    ASSERT_TRUE(waitUntil([&] { return !admin.isVerifying(); }, 20000));
    // The new session belongs to the same administrator and the code was right, so staying on this
    // page can only come from the change of session.
    EXPECT_EQ(admin.view(), View::reverification) << "the accepted code was for the session before";
    EXPECT_EQ(field()->text(), "");
}

TEST_F(AdminVerificationTest, TheBackendAloneSaysWhetherTheAddressIsProved) {
    // Signed in before the e-mail link: the session still says unverified, the stand-in no longer does.
    backend.server->users().setEmailVerified(adminUid, false);
    // The sign-in falls between the two changes of the flag, so the session says unverified while
    // the backend says verified. The code page must still open and the code be accepted.
    runTask(auth.signOut());
    signInDirectly(kAdministrator, "pass-1234");
    backend.server->users().setEmailVerified(adminUid, true);
    AdminDashboardScreen& admin = open();
    confirm(six);
    EXPECT_EQ(admin.view(), View::dashboard);

    // Not proved at the stand-in: the code itself is refused, and the page says the area is reserved.
    backend.server->users().setEmailVerified(adminUid, false);
    runTask(auth.signOut());
    signInDirectly(kAdministrator, "pass-1234");
    AdminDashboardScreen& refused = open();
    // The code is right and the account is the administrator's, so the restricted view comes from
    // the unproved address alone.
    confirm(six);
    EXPECT_EQ(refused.view(), View::restricted);
}

TEST_F(AdminVerificationTest, AnotherUsersTokenIsRefusedOnBothRoutes) {
    const std::string other = "camille@example.org";
    createUser(other, "pass-1234");
    signInDirectly(other, "pass-1234");
    AdminVerificationTest::window.show();
    // Built by hand because open() waits for the code page, which this account does not get to
    // see.
    screen = std::make_unique<AdminDashboardScreen>(*scope);
    ASSERT_TRUE(waitUntil([this] { return screen->view() == View::restricted; }, 15000));
    // Calls the service directly, past the restricted view, to show that the backend refuses this
    // user's token even for a right code.
    const auto service = scope->read(quorvantis::dashboards::adminVerificationServiceProvider);
    EXPECT_EQ(runTask(service->verifyAdminCode(six)).outcome,
              quorvantis::dashboards::AdminVerificationResult::Outcome::notAdministrator);
    EXPECT_FALSE(runTask(service->requestAdminBackupCode()));
    // One recorded request shows that the refusal came from the backend and was not decided before
    // sending.
    EXPECT_EQ(backend.server->requests().to("/admin/backup-code").size(), 1U);
}

} // namespace QV_UNIT_ID
} // namespace
