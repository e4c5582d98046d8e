/*
 * Checks what the home shows in its wide and narrow layouts for each state of the billing, and
 * what opening and closing a page refreshes. The plain tests script the reply, sign in, show the
 * home and read labels by object name; several then resize the same root to 600 to see the narrow
 * layout in the same state. The table test clicks one control per row, saves a proof behind the
 * provider's back, closes the page and compares the load counter and the proof list with the row.
 */
#include "dashboards/home_balance_card.h"
#include "dashboards/home_storage_card.h"
#include "dashboards/recent_deposit_row.h"
#include "dashboards/recent_deposits_card.h"
#include "home_cockpit_fixture.h"
#include "notarisation/models/notarisation_record.h"
#include "settings/app_settings.h"
#include "shell/sidebar/placeholder_screen.h"
#include "widgets/elided_label.h"
#include "widgets/tappable_card.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace quorvantis::testing {

namespace {
namespace QV_UNIT_ID {

using dashboards::HomeBalanceCard;
using dashboards::HomeStorageCard;
using dashboards::RecentDepositRow;
using dashboards::RecentDepositsCard;

class HomeCockpitTest : public HomeCockpitFixture {
protected:
    QString text(const char* objectName) const {
        auto* label = root->findChild<QLabel*>(QString::fromLatin1(objectName));
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }
    // False for a widget that is hidden and also for one that was never built, so it serves for
    // both ways of leaving something out.
    bool shown(const char* objectName) const {
        auto* widget = root->findChild<QWidget*>(QString::fromLatin1(objectName));
        return widget != nullptr && widget->isVisible();
    }
};

TEST_F(HomeCockpitTest, TheWideHomeShowsTheBalanceTheStorageAndTheFirstTenDepositsInReplyOrder) {
    // 1310720 bytes are 1.25 MiB, shown as 1.3 Mo, and the limit is one byte over 1 GiB, shown as
    // 1.0 Go. Twelve deposits are two more than the card lists, so the cut at ten can be seen.
    scriptBilling(billingBody(3, 1310720, 1073741825, 12));
    signIn("camille@example.org");
    showHome({1280, 720});
    EXPECT_EQ(text("homeBalanceCredits"), "3.00");
    EXPECT_EQ(text("homeBalanceUnit"), "QRV");
    EXPECT_EQ(text("homeBalanceStorage"), "1.3 Mo / 1.0 Go");
    EXPECT_EQ(root->findChild<QProgressBar*>("homeBalanceRatio")->value(), 1) << "0.00122 of the bar";
    auto* deposits = root->findChild<RecentDepositsCard*>();
    ASSERT_NE(deposits, nullptr);
    QStringList titles;
    for (auto* row : deposits->list()->widget()->findChildren<RecentDepositRow*>()) {
        titles << row->findChild<QLabel*>("recentDepositTitle")->text();
    }
    QStringList firstTen;
    for (int index = 1; index <= 10; ++index) {
        firstTen << QStringLiteral("Dépôt %1").arg(index);
    }
    // Comparing whole lists checks the number of rows and their order in one step.
    EXPECT_EQ(titles, firstTen);
    EXPECT_EQ(deposits->list()->height(), RecentDepositsCard::kListHeight);
    EXPECT_EQ(deposits->list()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(deposits->list()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(shown("recentDepositsEmpty"));
    saveScreenshot(*root, QStringLiteral("home_desktop_data"), {1280, 720});
}

TEST_F(HomeCockpitTest, TheNarrowHomeShowsTheCreditsAsTheShortestTextWithTheBuyButton) {
    scriptBilling(billingBody(3, 1310720, 1073741825, 12));
    signIn("camille@example.org");
    showHome({600, 720});
    // The same 3 credits read "3.00" on the wide home and "3.0" here: the two layouts format the
    // number differently.
    EXPECT_EQ(text("homeStorageCredits"), "3.0 QRV");
    EXPECT_EQ(text("homeStorageUsed"), "1.3 Mo / 1.0 Go");
    EXPECT_TRUE(shown("homeStorageBuyButton"));
    EXPECT_EQ(text("homeMobileEmail"), "camille@example.org");
    EXPECT_FALSE(shown("homeMobileAdministration"));
    EXPECT_EQ(root->findChild<RecentDepositsCard*>(), nullptr) << "no history on the narrow home";
    for (const char* tile : {"homeCapturePhoto", "homeCaptureLive", "homeCaptureAudio", "homeCaptureFile"}) {
        SCOPED_TRACE(tile);
        auto* cell = root->findChild<QWidget*>(QString::fromLatin1(tile));
        ASSERT_TRUE(cell != nullptr && cell->isVisible());
        // A tile is 1.35 times as wide as it is high; the margin of one pixel allows for rounding
        // to whole pixels.
        EXPECT_NEAR(cell->width() / 1.35, cell->height(), 1.0);
        // "homeCapture" has 11 letters, so mid(11) of "homeCapturePhoto" leaves "Photo", and the
        // label must read "PHOTO". The full text is compared because a narrow tile may show it
        // shortened.
        EXPECT_EQ(cell->findChild<framework::ElidedLabel*>(QString::fromLatin1(tile) + "Label")->fullText(),
                  QString::fromLatin1(tile).mid(11).toUpper());
    }
    saveScreenshot(*root, QStringLiteral("home_mobile_data"), {600, 720});
    saveScreenshot(*root, QStringLiteral("home_mobile_data_whole"), {600, 1500});
}

TEST_F(HomeCockpitTest, WithoutBillingDataBothHomesShowTheDefaults) {
    // The first read fails: the provider holds no billing data.
    failBilling();
    signIn("camille@example.org");
    showHome({1280, 720});
    // The provider has a value, but the optional inside it is empty. That is why showHome() could
    // finish its wait although the read failed, and why the cards show defaults and not their
    // error state.
    ASSERT_FALSE(scope->read(billing::billingInfoProvider).valueOrNull()->has_value());
    EXPECT_EQ(text("homeBalanceCredits"), "0.00");
    EXPECT_EQ(text("homeBalanceStorage"), "0.0 Mo / 5 Go");
    EXPECT_EQ(root->findChild<QProgressBar*>("homeBalanceRatio")->value(), 0);
    EXPECT_TRUE(shown("recentDepositsEmpty"));
    EXPECT_FALSE(shown("recentDepositsList"));
    // The same root is made narrow, and the card is waited for because the change of layout need
    // not be finished when resize() returns.
    root->resize(600, 720);
    ASSERT_TRUE(waitUntil([this] { return shown("homeStorageCard"); }));
    EXPECT_EQ(text("homeStorageCredits"), "0.0 QRV");
    EXPECT_EQ(text("homeStorageUsed"), "0.0 Mo / 5 Go");
}

TEST_F(HomeCockpitTest, WhileTheBillingLoadsEachHomeShowsItsThinBars) {
    delayBilling(1500);
    signIn("camille@example.org");
    // Without the wait for the billing, so that the home is seen while the delayed read is still
    // pending.
    showHome({1280, 720}, false);
    // Guards the test itself: with the read already finished, the checks on the thin bars would
    // say nothing.
    ASSERT_TRUE(scope->read(billing::billingInfoProvider).isLoading());
    EXPECT_TRUE(shown("homeBalanceLoading"));
    EXPECT_FALSE(shown("homeBalanceCardBody"));
    EXPECT_TRUE(shown("recentDepositsLoading"));
    EXPECT_FALSE(shown("recentDepositsError"));
    saveScreenshot(*root, QStringLiteral("home_desktop_loading"), {1280, 720});
    // Both layouts are looked at during the one delayed read, so the narrow one has to appear
    // before the 1500 ms are over.
    root->resize(600, 720);
    ASSERT_TRUE(waitUntil([this] { return shown("homeStorageLoading"); }));
    EXPECT_FALSE(shown("homeStorageCard"));
    EXPECT_FALSE(shown("homeStorageError"));
    saveScreenshot(*root, QStringLiteral("home_mobile_loading"), {600, 720});
    saveScreenshot(*root, QStringLiteral("home_mobile_loading_whole"), {600, 1500});
}

TEST_F(HomeCockpitTest, AFailedRefreshTakesOnlyTheBillingSections) {
    signIn("camille@example.org");
    showHome({1280, 720});
    ASSERT_TRUE(shown("homeBalanceCardBody"));
    // Set after the home has its data, so the first read succeeds and only the refresh fails. This
    // ends in an error, unlike a failed first read, which gives empty data and the default
    // figures.
    failBilling();
    QTest::mouseClick(root->findChild<QPushButton*>("homeRefreshButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return scope->read(billing::billingInfoProvider).hasError(); }, 15000));
    EXPECT_FALSE(shown("homeBalanceCard")) << "no room taken";
    EXPECT_TRUE(shown("recentDepositsError"));
    for (const char* kept :
         {"homeDesktopHeader", "homePqcStatusCard", "homeNewNotarisationCard", "homeWebCaptureCard",
          "homeExplorerShortcut", "homeWorkspacesShortcut", "homeUniversalVerifierShortcut"}) {
        // These sections do not depend on the billing and must stay when it fails.
        EXPECT_TRUE(shown(kept)) << kept;
    }
    saveScreenshot(*root, QStringLiteral("home_desktop_billing_error"), {1280, 720});
    root->resize(600, 720);
    ASSERT_TRUE(waitUntil([this] { return shown("homeStorageError"); }));
    EXPECT_FALSE(shown("homeStorageCard"));
    EXPECT_FALSE(shown("homeStorageBuyButton"));
    EXPECT_TRUE(shown("homeCaptureGrid"));
    EXPECT_TRUE(shown("homeMobileVaultShortcut"));
    saveScreenshot(*root, QStringLiteral("home_mobile_billing_error"), {600, 720});
    saveScreenshot(*root, QStringLiteral("home_mobile_billing_error_whole"), {600, 1500});
}

// What each control opens and what closing it refreshes, on each layout.
struct ClosedCase {
    // The object name of the widget to click; it also makes up the name of the test case.
    const char* control;
    // The width of the root, which decides the layout the control is looked for in.
    int width;
    // The name of the route expected on top of "/" after the click.
    const char* route;
    // Whether closing the page reads the list of proofs again.
    bool reloadsProofs;
    // Whether closing the page starts a billing load. The one that a capture control starts on
    // opening is checked apart from it.
    bool refreshesBilling;
    // Signs in with the administrator's address, for the row whose control leads to the
    // administration.
    bool administrator = false;
};

// Test names may hold only letters and digits and must not repeat, so the name joins the control
// and the layout: "homeHelpButton" at 600 gives "homeHelpButtonNarrow".
std::string closedCaseName(const ::testing::TestParamInfo<ClosedCase>& info) {
    return std::string(info.param.control) + (info.param.width >= 1024 ? "Wide" : "Narrow");
}

class HomeCockpitWhenClosedTest : public HomeCockpitTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(HomeCockpitWhenClosedTest, ClosingTheOpenedPageRefreshesWhatTheTableSays) {
    const ClosedCase& c = GetParam();
    signIn(c.administrator ? std::string(framework::settings::kAdministratorEmail) : "camille@example.org");
    // The list read now and kept, so that only a reload brings in what is saved below.
    const framework::state::ProviderSubscription proofsWatch = scope->listen(
        notarisation::localNotarisationsProvider, [](const auto*, const auto&) {}, true);
    showHome({c.width, 720});
    auto* control = root->findChild<QWidget*>(QString::fromLatin1(c.control));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible());
    // Read before the click and again once the page is open, so that loads from opening and from
    // closing are told apart. For "homeCapturePhoto" each part is 1, for "homeExplorerShortcut"
    // each is 0.
    const int loadsBefore = billingLoads;
    QTest::mouseClick(control, Qt::LeftButton);
    ASSERT_EQ(routeNames(), QStringList({"/", QString::fromLatin1(c.route)}));
    const int loadsOpened = billingLoads;
    // A proof the list has not read yet: only a reload shows it.
    notarisation::NotarisationRecord record;
    record.fileHash = QString(64, QLatin1Char('a'));
    record.fileName = record.title = QStringLiteral("rapport.pdf");
    awaitTask(scope->read(notarisation::notarisationRepositoryProvider)->saveNotarisation(record));
    // The proof is saved while the page is open, so whatever brings it into the list has to happen
    // on closing.
    root->navigator()->pop();
    // Two rounds, so that events posted while the first one runs are also handled before the
    // results are read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const auto& proofs = scope->read(notarisation::localNotarisationsProvider);
    // The list was read when it was still empty, so it holds one proof after a reload and none
    // without. The check works both ways: a reload that the row does not list fails as well.
    EXPECT_EQ(proofs.size() == 1, c.reloadsProofs);
    EXPECT_EQ(billingLoads - loadsOpened, c.refreshesBilling ? 1 : 0);
    const bool capture = QString::fromLatin1(c.control).startsWith(QLatin1String("homeCapture"));
    EXPECT_EQ(loadsOpened - loadsBefore, capture ? 1 : 0) << "a capture page refreshes the billing first";
    // "homeCaptureFile" counts as a capture for the refresh, but it opens the notarisation page,
    // which does not pass through capturePage() and so leaves the flag unset.
    if (capture && !QString::fromLatin1(c.route).endsWith(QLatin1String("notarisation"))) {
        EXPECT_TRUE(loadingWhenCaptureOpened) << "started before the page was built";
    }
}

// Rows with the same route can differ by layout: "/notarisations" opened from the wide home
// reloads only the proofs, while from the narrow home it refreshes the billing as well. A new
// control needs a row of its own here, with the width at which it is visible.
INSTANTIATE_TEST_SUITE_P(
    Table, HomeCockpitWhenClosedTest,
    ::testing::Values(ClosedCase{"homeNewNotarisationCard", 1280, "/new-notarisation", true, true},
                      ClosedCase{"homeWebCaptureCard", 1280, "webConstatHub", false, false},
                      ClosedCase{"homeExplorerShortcut", 1280, "/notarisations", true, false},
                      ClosedCase{"homeWorkspacesShortcut", 1280, "/workspaces", false, false},
                      ClosedCase{"homeUniversalVerifierShortcut", 1280, "/audit", false, false},
                      ClosedCase{"homeHelpButton", 600, "/help", false, false},
                      ClosedCase{"homeReferralEntry", 600, "/referral", false, false},
                      ClosedCase{"homeCapturePhoto", 600, "/certified-photo", true, true},
                      ClosedCase{"homeCaptureLive", 600, "/certified-video", true, true},
                      ClosedCase{"homeCaptureAudio", 600, "/certified-audio", true, true},
                      ClosedCase{"homeCaptureFile", 600, "/new-notarisation", true, true},
                      ClosedCase{"homeMobileExplorerShortcut", 600, "/notarisations", true, true},
                      ClosedCase{"homeMobileWorkspacesShortcut", 600, "/workspaces", false, false},
                      ClosedCase{"homeMobileUniversalVerifierShortcut", 600, "/audit", false, false},
                      ClosedCase{"homeMobileHashVerifierShortcut", 600, "/hash-verifier", false, false},
                      ClosedCase{"homeStorageBuyButton", 600, "/billing", true, true},
                      ClosedCase{"homeMobileVaultShortcut", 600, "/local-vault", true, true},
                      ClosedCase{"homeMobileAdminShortcut", 600, "/admin", false, false, true}),
    closedCaseName);

TEST_F(HomeCockpitTest, BothHomesInFrenchAndArabic) {
    // 12.5 credits show the two formats side by side, "12.50" on the wide home and "12.5" on the
    // narrow one. The storage is 700 MiB used of 5 GiB.
    scriptBilling(billingBody(12.5, 734003200, 5368709120, 4));
    signIn("camille@example.org");
    for (const char* language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        // Chosen before showHome(), so the root is built in this language and takes its direction
        // from the start.
        texts.setLanguage(QString::fromLatin1(language));
        showHome({1280, 720});
        EXPECT_EQ(root->layoutDirection(),
                  QString::fromLatin1(language) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(text("homeBalanceCredits"), "12.50");
        saveScreenshot(*root, QStringLiteral("home_desktop_%1").arg(QString::fromLatin1(language)),
                       {1280, 720});
        root->resize(600, 720);
        ASSERT_TRUE(waitUntil([this] { return shown("homeStorageCard"); }));
        EXPECT_EQ(text("homeStorageCredits"), "12.5 QRV");
        saveScreenshot(*root, QStringLiteral("home_mobile_%1").arg(QString::fromLatin1(language)),
                       {600, 720});
        saveScreenshot(*root, QStringLiteral("home_mobile_%1_whole").arg(QString::fromLatin1(language)),
                       {600, 1500});
        // The root is only taken down with no billing read pending. The container and its texts
        // serve both languages, so the first root is removed before the language changes for the
        // second.
        ASSERT_TRUE(waitUntil([this] { return !scope->read(billing::billingInfoProvider).isLoading(); }));
        root.reset();
    }
}

} // namespace QV_UNIT_ID
} // namespace

} // namespace quorvantis::testing
