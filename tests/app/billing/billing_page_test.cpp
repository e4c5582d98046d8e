/*
 * Drives the billing page as a user would, against a local HTTP service whose replies a test can
 * delay or fail, and checks the view, layout, overlay and figures that result. The fixture
 * rebuilds the provider container so that the page gets the test's texts, URL launcher and app
 * lifecycle. A test then signs in, opens the page and waits on conditions with a time limit.
 * Payment happens outside the page, on the checkout address that it asked to open; a reported
 * return to the foreground then makes it read its figures again.
 */
#include "billing/screens/billing_desktop_layout.h"
#include "billing/screens/billing_histories.h"
#include "billing/screens/billing_mobile_layout.h"
#include "billing/screens/billing_screen.h"
#include "billing/screens/billing_screen_state.h"
#include "billing/screens/history_tab_controller.h"
#include "billing/screens/subscription_card.h"
#include "billing_scope_fixture.h"
#include "fake_app_lifecycle.h"
#include "lifecycle/app_lifecycle_provider.h"
#include "screenshot.h"
#include "settings/app_settings.h"
#include "shell/root/responsive_layout.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <httplib.h>

namespace billing = quorvantis::billing;
namespace framework = quorvantis::framework;
using quorvantis::testing::runTask;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class BillingPageTest : public quorvantis::testing::BillingScopeFixture {
protected:
    // Lent to the scope by address, so the fixture keeps ownership and a test can report state
    // changes at will.
    quorvantis::testing::FakeAppLifecycle lifecycle;
    // The page's texts, which a test may switch to another language.
    QTemporaryDir settings;
    // Built from a path inside settings, which must stay declared above it: members are
    // initialised in the order of their declaration.
    framework::Localisation texts{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(QStringLiteral("language.json"))};
    // Null until a test opens the page; most helpers below dereference it without a check.
    std::unique_ptr<billing::BillingScreen> page;
    std::string uid;

    void SetUp() override {
        // Must come first: overrides() and the launcher used below belong to the base fixture.
        BillingScopeFixture::SetUp();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        texts.initialise();
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(framework::localisationProvider.overrideWithValue(&texts));
        list.push_back(framework::urlLauncherProvider.overrideWithValue(&urlLauncher));
        // The empty deleter keeps the shared pointer from deleting a member of the fixture.
        list.push_back(framework::appLifecycleProvider.overrideWithValue(
            std::shared_ptr<framework::AppLifecycle>(&lifecycle, [](framework::AppLifecycle*) {})));
        // A container takes its overrides when it is built, so the base's scope is replaced as a
        // whole by one with the longer list.
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
    }
    // The sign-in stream as the test feeds it, nothing at first.
    std::optional<framework::state::StreamSink<std::optional<framework::HostedUser>>> authSink;
    // Builds the scope once more, with the sign-in stream in the test's hands. Call it before
    // open(), because the page is built on the scope of that moment.
    void feedAuthByHand() {
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(framework::localisationProvider.overrideWithValue(&texts));
        list.push_back(framework::urlLauncherProvider.overrideWithValue(&urlLauncher));
        list.push_back(framework::appLifecycleProvider.overrideWithValue(
            std::shared_ptr<framework::AppLifecycle>(&lifecycle, [](framework::AppLifecycle*) {})));
        // The sink is caught only when the scope runs this callback, so authSink stays empty until
        // the stream is first needed; the test checks it after opening the page.
        list.push_back(quorvantis::auth::authStateProvider.overrideWith(
            [this](framework::state::Ref&,
                   framework::state::StreamSink<std::optional<framework::HostedUser>> sink) {
                authSink = sink;
            }));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
    }
    void TearDown() override {
        // The page was built on the scope, so it has to go before the base fixture tears down.
        page.reset();
        BillingScopeFixture::TearDown();
    }

    void signInAndLoad(const std::string& email = "gus@example.org") {
        uid = signIn(email);
        ASSERT_TRUE(billingShown());
    }
    // A failed ASSERT leaves only the helper it is in, so callers wrap this one in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void open(QSize size = {1280, 720}) {
        page = std::make_unique<billing::BillingScreen>(*scope);
        page->resize(size);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // The page open with the figures of its own read after the first frame.
    void openLoaded(QSize size = {1280, 720}) {
        // Counted before opening, so that reads made during sign-in are not taken for the page's
        // own.
        const std::size_t reads = infoReads();
        ASSERT_NO_FATAL_FAILURE(open(size));
        ASSERT_TRUE(waitUntil(
            [&] {
                // A new request alone is not enough: its figures must have arrived and the view
                // that shows them must be the current one.
                return infoReads() > reads && state().hasData() &&
                       shown() == QLatin1String("billingResponsive");
            },
            15000));
    }
    // The object name of what the page shows now.
    QString shown() const {
        return page->findChild<QStackedWidget*>(QStringLiteral("billingPages"))
            ->currentWidget()
            ->objectName();
    }
    bool shows(const char* name) {
        return waitUntil([&] { return shown() == QLatin1String(name); }, 15000);
    }
    // The layouts are asked for only once the responsive view exists; before that the answer is
    // simply false.
    bool desktopShown() const {
        return page->responsiveLayout() != nullptr && page->desktopLayout()->isVisible();
    }
    bool mobileShown() const {
        return page->responsiveLayout() != nullptr && page->mobileLayout()->isVisible();
    }
    QString label(const char* name) const {
        auto* found = page->findChild<QLabel*>(QLatin1String(name));
        return found != nullptr ? found->text() : QStringLiteral("<none>");
    }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QLatin1String(name)); }
    QWidget* overlay() const { return page->findChild<QWidget*>(QStringLiteral("billingBusyOverlay")); }
    // Looks through every dialog of that name, because a closed one may still exist while hidden.
    // Returns null after 15 seconds without a visible one, so callers check the result.
    QWidget* dialogShown(const char* name) {
        QWidget* found = nullptr;
        waitUntil(
            [&] {
                for (QWidget* dialog : page->findChildren<QWidget*>(QLatin1String(name))) {
                    if (dialog->isVisible()) {
                        found = dialog;
                        return true;
                    }
                }
                return false;
            },
            15000);
        return found;
    }
    // Tests compare two of these counts to tell whether the page has read its figures again.
    std::size_t infoReads() const { return sent("/billing/info").size(); }
    // What the browser does with the checkout page the desktop was asked to open: pays it.
    void payLaunchedPage() {
        ASSERT_FALSE(opener->opened.isEmpty());
        const QUrl checkout(opener->opened.back());
        // Only the port and path are taken from the address; the connection itself goes to the
        // local machine.
        httplib::Client browser("127.0.0.1", checkout.port());
        const auto paid = browser.Post((checkout.path() + QStringLiteral("/pay")).toStdString(), "",
                                       "application/x-www-form-urlencoded");
        // The result is false when no reply came at all, and its status may be read only after
        // this check.
        ASSERT_TRUE(paid);
        ASSERT_EQ(paid->status, 200);
    }
    // Buys packId with no code through the page's own button in the layout shown.
    void buy(const char* buttonName) {
        QPushButton* offer = button(buttonName);
        ASSERT_NE(offer, nullptr);
        offer->click();
        // An offer's button first opens the promo code dialog; the checkout starts from Continue,
        // here with the code field left as it is.
        QWidget* dialog = dialogShown("promoCodeDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>(QStringLiteral("promoCodeDialogContinue"))->click();
    }
    void subscribe() {
        // Earlier checkouts may have opened addresses already, so the wait is for one more than
        // before.
        const qsizetype before = opener->opened.size();
        ASSERT_NO_FATAL_FAILURE(buy("billingDesktopVelmoraButton"));
        ASSERT_TRUE(waitUntil([&] { return opener->opened.size() > before; }, 30000));
        ASSERT_NO_FATAL_FAILURE(payLaunchedPage());
        // Reporting the return to the foreground is what makes the page read again and find the
        // plan that was just paid.
        lifecycle.report(framework::AppLifecycle::State::resumed);
        ASSERT_TRUE(waitUntil(
            [&] {
                return shown() == QLatin1String("billingResponsive") && shownInfo() != nullptr &&
                       shownInfo()->profile.plan.has_value();
            },
            15000));
    }
    // A click that the window system delivers at pos of the page: whatever lies on top there takes it.
    void clickAt(QPoint pos) {
        QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, pos);
        // Gives a dialog that the click might have opened the chance to appear before the caller
        // looks for it.
        QApplication::processEvents();
    }
    void shot(const QString& name) {
        saveScreenshot(*page, name, QSize(1280, 720));
        saveScreenshot(*page, name, QSize(600, 900));
        // Every shot ends at the desktop size, so a test that goes on with the mobile layout must
        // resize afterwards.
        page->resize(1280, 720);
    }
};

TEST_F(BillingPageTest, TheSignInStreamComesFirst) {
    feedAuthByHand();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(shown(), QStringLiteral("billingLoading"));
    ASSERT_TRUE(authSink);
    // The text of the exception must reach the user inside the translated message.
    authSink->addError(std::make_exception_ptr(std::runtime_error("flux coupé")));
    ASSERT_TRUE(shows("billingAuthError"));
    EXPECT_EQ(label("billingAuthErrorText"),
              texts.tr("ui.billing_screen.erreur_d_authentification",
                       {{QStringLiteral("err"), QStringLiteral("flux coupé")}}));
    // The stream goes on after an error, and a value without a user replaces the error view.
    authSink->add(std::nullopt);
    ASSERT_TRUE(shows("billingSignedOut"));
}

TEST_F(BillingPageTest, SignedOutShowsOnlyTheSignInText) {
    // Waits until the sign-in state is known, so the page opens on a settled answer.
    ASSERT_TRUE(waitUntil([&] { return scope->read(quorvantis::auth::authStateProvider).hasValue(); }));
    open();
    ASSERT_TRUE(shows("billingSignedOut")) << shown().toStdString();
    EXPECT_EQ(label("billingSignedOutText"), texts.tr("ui.billing_screen.veuillez_vous_connecter_pour_voir"));
}

TEST_F(BillingPageTest, AFailedFirstLoadOffersARetryThatLoadsTheFigures) {
    addFault({{"path", "/billing/info"}, {"status", 503}});
    uid = signIn("gus@example.org");
    // A failed first read leaves the state with data but no figures; the request count shows that
    // a read has really been made.
    ASSERT_TRUE(
        waitUntil([&] { return state().hasData() && shownInfo() == nullptr && infoReads() >= 1; }, 15000));
    // The page's own read after its first frame fails as well.
    addFault({{"path", "/billing/info"}, {"status", 503}});
    // Built by hand instead of through open(), so that the view can be checked before the first
    // frame.
    page = std::make_unique<billing::BillingScreen>(*scope);
    // A signed-in user without figures is told that the read failed, not to sign in.
    EXPECT_EQ(shown(), QStringLiteral("billingErrorPanel"));
    page->resize(1280, 720);
    page->show();
    ASSERT_TRUE(shows("billingErrorPanel"));
    // The page's own read turns the state into an error, and the panel must stay in place through
    // that change.
    ASSERT_TRUE(waitUntil([&] { return state().hasError(); }, 15000));
    EXPECT_EQ(shown(), QStringLiteral("billingErrorPanel"));
    shot(QStringLiteral("billing_page_error_panel_fr"));

    setCredits(uid, 7);
    // The delay keeps the retry under way long enough for the loading view to be seen right after
    // the click.
    addFault({{"path", "/billing/info"}, {"delayMs", 600}});
    button("billingRetry")->click();
    EXPECT_EQ(shown(), QStringLiteral("billingLoading"));
    ASSERT_TRUE(shows("billingResponsive"));
    EXPECT_EQ(label("billingDesktopBalance"), QStringLiteral("7.00"));
}

TEST_F(BillingPageTest, TheWidthPicksTheLayoutAndTheTabSurvivesBothSwitches) {
    signInAndLoad();
    // 1024 is the narrowest width that shows the desktop layout; 1023 already switches to mobile.
    ASSERT_NO_FATAL_FAILURE(openLoaded({1024, 720}));
    ASSERT_TRUE(desktopShown());
    page->desktopLayout()->histories()->tabBar()->setCurrentIndex(
        billing::HistoryTabController::purchasesTab);
    page->resize(1023, 720);
    ASSERT_TRUE(waitUntil([&] { return mobileShown(); }));
    // The tab was chosen on the desktop bar, so finding it here shows that the choice lives
    // outside the layouts.
    EXPECT_EQ(page->mobileLayout()->histories()->tabBar()->currentIndex(), 1);
    page->resize(1024, 720);
    ASSERT_TRUE(waitUntil([&] { return desktopShown(); }));
    EXPECT_EQ(page->desktopLayout()->histories()->tabBar()->currentIndex(), 1);
    EXPECT_EQ(page->historyTabs().index(), 1);
    // An empty history shows its text, under the tabs.
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("billingDesktopPurchasesEmpty"))->isVisible());
    shot(QStringLiteral("billing_page_empty_histories_fr"));
}

TEST_F(BillingPageTest, ACheckoutUnderwayCoversThePageAndTakesEveryClick) {
    signInAndLoad();
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    // Holds the checkout reply back so that the overlay is still up during the checks that follow.
    addFault({{"path", "/billing/checkout"}, {"delayMs", 2500}});
    ASSERT_NO_FATAL_FAILURE(buy("billingDesktopTarsilButton"));
    ASSERT_TRUE(waitUntil([&] { return overlay()->isVisible(); }));
    EXPECT_EQ(overlay()->geometry(), page->rect());
    EXPECT_TRUE(page->state().checkoutInProgress());
    // The mobile buttons exist while hidden and must be disabled too, as a resize could bring them
    // up during the checkout.
    for (const char* name :
         {"billingDesktopTarsilButton", "billingDesktopVelmoraButton", "billingDesktopDaxButton",
          "billingMobileTarsilButton", "billingMobileVelmoraButton", "billingMobileDaxButton"}) {
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    EXPECT_EQ(label("billingBusyText"), texts.tr("ui.billing_screen.creation_de_la_session_stripe"));
    shot(QStringLiteral("billing_page_busy_fr"));
    // Positions are mapped below, so the page must have its final size and its pending layout
    // events handled first.
    page->resize(1280, 720);
    QApplication::processEvents();
    // An offer and the sidebar's cockpit under the layer: neither is reached.
    QWidget* velmora = button("billingDesktopVelmoraButton");
    const QPoint onOffer = velmora->mapTo(page.get(), velmora->rect().center());
    // childAt returns the deepest widget at the point, which may be the overlay or something
    // inside it.
    EXPECT_TRUE(page->childAt(onOffer) == overlay() || overlay()->isAncestorOf(page->childAt(onOffer)));
    clickAt(onOffer);
    auto* cockpit = page->findChild<QWidget*>(QStringLiteral("sidebarItem0"));
    ASSERT_NE(cockpit, nullptr);
    clickAt(cockpit->mapTo(page.get(), cockpit->rect().center()));
    // The dialog of the first purchase may still exist while hidden, so visibility is tested, not
    // existence.
    for (QWidget* dialog : page->findChildren<QWidget*>(QStringLiteral("promoCodeDialog"))) {
        EXPECT_FALSE(dialog->isVisible()) << "a second purchase started under the layer";
    }

    ASSERT_TRUE(waitUntil([&] { return !overlay()->isVisible(); }, 30000));
    EXPECT_FALSE(page->state().checkoutInProgress());
    EXPECT_TRUE(button("billingDesktopVelmoraButton")->isEnabled());
    // One address for one purchase: the clicks made under the overlay started no second checkout.
    EXPECT_EQ(opener->opened.size(), 1);
}

TEST_F(BillingPageTest, BackFromThePaymentPageTheNewBalanceAndPurchaseShowWithoutAClick) {
    signInAndLoad();
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    const QString before = label("billingDesktopBalance");
    ASSERT_NO_FATAL_FAILURE(buy("billingDesktopTarsilButton"));
    // Waits for the end of the checkout as well as for the address, so the return to the page is
    // not mixed up with a purchase still under way.
    ASSERT_TRUE(
        waitUntil([&] { return !opener->opened.isEmpty() && !page->state().checkoutInProgress(); }, 30000));
    completeCheckout(opener->opened.back());
    // Taken after the payment, so that any further read can only come from the lifecycle reports
    // below.
    const std::size_t reads = infoReads();
    lifecycle.report(framework::AppLifecycle::State::inactive);
    EXPECT_EQ(infoReads(), reads) << "only a return to the front reads again";
    lifecycle.report(framework::AppLifecycle::State::resumed);
    ASSERT_TRUE(waitUntil([&] { return infoReads() > reads; }));
    ASSERT_TRUE(waitUntil([&] { return label("billingDesktopBalance") != before; }, 15000));
    // The pack adds 1 credit, as the purchase row below confirms: 10.00 becomes 11.00.
    EXPECT_EQ(label("billingDesktopBalance"), QStringLiteral("11.00"));
    QListView* purchases = page->desktopLayout()->histories()->purchaseList();
    ASSERT_EQ(purchases->model()->rowCount(), 1);
    EXPECT_EQ(purchases->model()->index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("+1 QRV"));
}

TEST_F(BillingPageTest, AConfirmedCancellationCoversTheMobileLayoutThenShowsTheCancelledCard) {
    signInAndLoad();
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    // subscribe() presses a desktop button, so it runs before the page is narrowed to the mobile
    // layout.
    ASSERT_NO_FATAL_FAILURE(subscribe());
    ASSERT_TRUE(waitUntil([&] { return page->desktopLayout()->subscriptionCard()->isVisible(); }));
    shot(QStringLiteral("billing_page_with_plan_fr"));
    page->resize(600, 900);
    ASSERT_TRUE(waitUntil([&] { return mobileShown(); }));
    // Slows the cancellation so that the overlay and the disabled buttons can be observed.
    addFault({{"path", "/billing/cancel-subscription"}, {"delayMs", 2000}});
    button("billingMobileSubscriptionCancel")->click();
    QWidget* dialog = dialogShown("cancelSubscriptionDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(QStringLiteral("cancelSubscriptionDialogConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return overlay()->isVisible(); }));
    // Both layouts must block a second cancellation, including the one that is not on screen.
    EXPECT_FALSE(button("billingMobileSubscriptionCancel")->isEnabled());
    EXPECT_FALSE(button("billingDesktopSubscriptionCancel")->isEnabled());
    EXPECT_FALSE(button("billingMobileDaxButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !overlay()->isVisible(); }, 30000));
    // The end of the overlay does not by itself prove that the card has changed, so the new status
    // text has its own wait.
    ASSERT_TRUE(waitUntil(
        [&] {
            return shown() == QLatin1String("billingResponsive") &&
                   label("billingMobileSubscriptionStatus") ==
                       texts.tr("ui.billing_mobile_layout.abonnement_velmora_resilie");
        },
        15000));
    EXPECT_FALSE(button("billingMobileSubscriptionCancel")->isVisible());
    shot(QStringLiteral("billing_page_cancelled_fr"));
}

TEST_F(BillingPageTest, TheSidebarKnowsTheAdministratorByTheExactAddressOnly) {
    const QString admin = QString::fromLatin1(quorvantis::framework::settings::kAdministratorEmail);
    EXPECT_TRUE(quorvantis::shell::DesktopSidebar::isAdministrator(admin));
    // Another letter case is another address here: the comparison is case-sensitive.
    EXPECT_FALSE(quorvantis::shell::DesktopSidebar::isAdministrator(admin.toUpper()));
    signInAndLoad("gus@example.org");
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    auto* sidebar = page->findChild<quorvantis::shell::DesktopSidebar*>();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->userEmail(), QStringLiteral("gus@example.org"));
    EXPECT_FALSE(sidebar->isAdmin());
    EXPECT_EQ(sidebar->selectedIndex(), billing::BillingDesktopLayout::sidebarIndex);
}

// The page in each look worth a glance, in French, English and Arabic.
TEST_F(BillingPageTest, Screenshots) {
    if (qEnvironmentVariable("QV_SCREENSHOT_DIR").isEmpty()) {
        GTEST_SKIP() << "QV_SCREENSHOT_DIR is not set";
    }
    // A long address shows how the sidebar copes with a text wider than its space.
    signInAndLoad("a.very.long.address.for.the.chip@example-entreprise.org");
    for (const char* language : {"fr", "en", "ar"}) {
        texts.setLanguage(QString::fromLatin1(language));
        // Arabic is written from right to left, and the direction belongs to the whole
        // application, not to the page.
        qApp->setLayoutDirection(texts.layoutDirection());
        ASSERT_NO_FATAL_FAILURE(openLoaded());
        shot(QStringLiteral("billing_page_no_plan_%1").arg(QLatin1String(language)));
        // Closes the page before the next language is set, so each round opens a fresh one.
        page.reset();
    }
    // Other tests in the same process use the same application object and expect left to right.
    qApp->setLayoutDirection(Qt::LeftToRight);
}

} // namespace QV_UNIT_ID
} // namespace
