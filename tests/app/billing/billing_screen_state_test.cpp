#include "billing/quote_request.h"
#include "billing/screens/cancel_subscription_dialog.h"
#include "billing_dialogs_fixture.h"
#include "settings/app_settings.h"
#include "tasks/mounted_guard.h"

#include <QSignalSpy>
#include <httplib.h>

namespace billing = quorvantis::billing;
using quorvantis::testing::runTask;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class BillingScreenStateTest : public quorvantis::testing::BillingDialogsFixture {
protected:
    std::string uid;

    // The base fixture has to be set up first, since signing in uses its backend. Waiting for the
    // figures makes sure the provider's first read is over before a test compares or changes them;
    // a fatal failure here keeps the test body from running.
    void SetUp() override {
        BillingDialogsFixture::SetUp();
        uid = signIn("gus@example.org");
        ASSERT_TRUE(billingShown());
    }
    // Confirms the code dialog with code.
    void enterCode(const QString& code) {
        // The ASSERT macros return from the enclosing function, so this helper has to return void,
        // and a failure leaves the helper, not the calling test. An empty code still presses the
        // continue button, which is how the tests buy without a promotion.
        QWidget* dialog = dialogShown("promoCodeDialog");
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("promoCodeDialogField")), code);
        press(*dialog, "promoCodeDialogContinue");
    }
    // What the browser does with the page the desktop was asked to open: shows it, then presses its button.
    void payLaunchedPage() {
        ASSERT_FALSE(opener->opened.isEmpty());
        // The last opened address counts, so a payment has to follow its own purchase before
        // anything else is opened. Only the port and path are taken from it; the host is always
        // the local one.
        const QUrl page(opener->opened.back());
        httplib::Client browser("127.0.0.1", page.port());
        const auto shown = browser.Get(page.path().toStdString());
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->status, 200);
        const auto paid = browser.Post((page.path() + QStringLiteral("/pay")).toStdString(), "",
                                       "application/x-www-form-urlencoded");
        ASSERT_TRUE(paid);
        ASSERT_EQ(paid->status, 200);
    }
    void subscribe() {
        auto purchase = screen->purchasePack(*page, QStringLiteral("velmora"), QStringLiteral("Velmora"));
        enterCode(QString());
        runTask(std::move(purchase), 30000);
        payLaunchedPage();
        runTask(notifier().refreshBillingInfo());
        ASSERT_EQ(shownInfo()->profile.plan, QStringLiteral("velmora"));
    }
    QString cancellationText(QWidget& dialog) {
        return dialog.findChild<QLabel*>(QStringLiteral("cancelSubscriptionDialogText"))->text();
    }
};

// Follows one account through the whole flow, each step building on the state left by the one
// before: two paid packs, a cancellation that needs the resulting subscription, then a quote
// request.
TEST_F(BillingScreenStateTest, ASignedInUserBuysBothPacksPaysCancelsAndAsksForAQuote) {
    putPromotion("SPRING", {{"kind", "promo"}, {"useLimit", 10}, {"percentOff", 10}});
    auto tarsil = screen->purchasePack(*page, QStringLiteral("tarsil"), QStringLiteral("Tarsil"));
    enterCode(QString());
    runTask(std::move(tarsil), 30000);
    payLaunchedPage();
    auto velmora = screen->purchasePack(*page, QStringLiteral("velmora"), QStringLiteral("Velmora"));
    enterCode(QStringLiteral("SPRING"));
    runTask(std::move(velmora), 30000);
    payLaunchedPage();
    // Each purchase leaves one message, so index 1 belongs to Velmora. The size is asserted first
    // because indexing a shorter list would be undefined.
    ASSERT_EQ(recorder->snacks.size(), 2u);
    EXPECT_EQ(recorder->snacks[1].text,
              localisation.tr("ui.billing_screen.ouverture_de_la_page_de",
                              {{QStringLiteral("packName"), QStringLiteral("Velmora")}}));

    // Back from the browser, the page reads the figures again.
    runTask(notifier().refreshBillingInfo());
    ASSERT_NE(shownInfo(), nullptr);
    // A new account holds 10 credits, so the two paid packs together added 4.
    EXPECT_EQ(shownInfo()->profile.credits, 14.0);
    EXPECT_EQ(shownInfo()->profile.plan, QStringLiteral("velmora"));
    ASSERT_EQ(shownInfo()->purchases.size(), 2u);
    // Purchases come newest first. Index 0 is Velmora with 10 percent off, 19.90 × 0.9 = 17.91,
    // and index 1 is Tarsil, bought without a code at 9.90.
    EXPECT_EQ(shownInfo()->purchases[0].amountPaidEur, 17.91);
    EXPECT_EQ(shownInfo()->purchases[1].amountPaidEur, 9.9);
    const qint64 periodEnd = *shownInfo()->profile.subscriptionPeriodEnd;

    // Created after the purchases, so it counts only the changes made by the cancellation: one to
    // true, one to false.
    QSignalSpy busy(screen.get(), &billing::BillingScreenState::checkoutInProgressChanged);
    auto cancelling = screen->confirmCancelSubscription(*page);
    QWidget* dialog = dialogShown("cancelSubscriptionDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(
        cancellationText(*dialog),
        localisation.tr("ui.billing_screen.resiliation_fin_de_periode",
                        {{QStringLiteral("date"), billing::CancelSubscriptionDialog::dateText(periodEnd)}}));
    press(*dialog, "cancelSubscriptionDialogConfirm");
    runTask(std::move(cancelling), 30000);
    EXPECT_EQ(busy.size(), 2);
    EXPECT_TRUE(busy.value(0).value(0).toBool());
    EXPECT_FALSE(busy.value(1).value(0).toBool());
    ASSERT_EQ(recorder->snacks.size(), 3u);
    EXPECT_EQ(recorder->snacks[2].text, localisation.tr("ui.billing_screen.votre_abonnement_a_ete_resilie"));
    EXPECT_EQ(colourOf(recorder->snacks[2]), QStringLiteral("#4CAF50"));
    // The test does not refresh here, so the cancellation itself must have brought the provider up
    // to date.
    EXPECT_TRUE(shownInfo()->profile.cancelAtPeriodEnd);

    runTask(screen->requestDaxQuote(*page));
    // Two checkout pages came before, so the quote address is the third one opened.
    ASSERT_EQ(opener->opened.size(), 3);
    EXPECT_EQ(opener->opened.back(), billing::QuoteRequest::address(QString::fromLatin1(
                                         quorvantis::framework::settings::kQuoteRequestAddress)));
}

TEST_F(BillingScreenStateTest, AQuoteTheDesktopCannotOpenSaysSo) {
    // A desktop without a mail application: the address is handed over, and the launch fails.
    opener->opens = false;
    runTask(screen->requestDaxQuote(*page));
    // The opener records the address before it answers false, so the attempt is still counted.
    ASSERT_EQ(opener->opened.size(), 1);
    ASSERT_EQ(recorder->snacks.size(), 1u);
    EXPECT_EQ(recorder->snacks[0].text,
              localisation.tr("ui.billing_screen.impossible_d_ouvrir_votre_application"));
}

TEST_F(BillingScreenStateTest, TheBusyFlagCoversTheCheckoutBeingPrepared) {
    QSignalSpy busy(screen.get(), &billing::BillingScreenState::checkoutInProgressChanged);
    // The 800 ms delay holds the checkout answer back long enough for the wait below to see the
    // flag while it is true.
    addFault({{"path", "/billing/checkout"}, {"delayMs", 800}});
    auto purchase = screen->purchasePack(*page, QStringLiteral("tarsil"), QStringLiteral("Tarsil"));
    enterCode(QString());
    EXPECT_TRUE(waitUntil([this] { return screen->checkoutInProgress(); }));
    runTask(std::move(purchase), 30000);
    EXPECT_FALSE(screen->checkoutInProgress());
    ASSERT_EQ(busy.size(), 2);
    EXPECT_TRUE(busy.value(0).value(0).toBool());
    EXPECT_FALSE(busy.value(1).value(0).toBool());
}

// Interrupts a purchase in two ways, by marking its page as removed or by destroying the screen
// state, and expects the task still to finish without showing a message.
TEST_F(BillingScreenStateTest, AClosedPageOrAGoneStateStopsTheOperation) {
    for (const bool pageCloses : {true, false}) {
        SCOPED_TRACE(pageCloses ? "the page closes" : "the state goes");
        addFault({{"path", "/billing/checkout"}, {"delayMs", 800}});
        auto purchase = screen->purchasePack(*page, QStringLiteral("tarsil"), QStringLiteral("Tarsil"));
        enterCode(QString());
        ASSERT_TRUE(waitUntil(
            [this] { return sent("/billing/checkout").size() > 0 || screen->checkoutInProgress(); }));
        if (pageCloses) {
            // Only marks the page as removed; the widget itself stays alive until it is replaced
            // at the end of the pass.
            quorvantis::framework::MountedGuard::markRemoved(*page);
        } else {
            // Destroys the state while the local task still holds the unfinished purchase, so
            // whatever resumes afterwards must not touch the state.
            screen.reset();
        }
        runTask(std::move(purchase), 30000);
        EXPECT_TRUE(recorder->snacks.empty());
        // The next pass needs a live page and state again. The recorder is tied to a page, so it
        // is rebuilt after the new page exists, which also empties its list of messages.
        page = std::make_unique<QWidget>();
        page->resize(1280, 720);
        page->show();
        recorder = std::make_unique<quorvantis::testing::SnackRecorder>(*page);
        screen = std::make_unique<billing::BillingScreenState>(*scope);
    }
}

TEST_F(BillingScreenStateTest, KeepingOrDismissingTheCancellationSendsNothing) {
    for (const char* how : {"keep", "outside", "escape"}) {
        SCOPED_TRACE(how);
        auto cancelling = screen->confirmCancelSubscription(*page);
        QWidget* dialog = dialogShown("cancelSubscriptionDialog");
        ASSERT_NE(dialog, nullptr);
        // No subscription: no period end.
        EXPECT_EQ(cancellationText(*dialog),
                  localisation.tr("ui.billing_screen.resiliation_fin_de_periode",
                                  {{QStringLiteral("date"), QStringLiteral("N/A")}}));
        // Compared as string views because == on two C strings would compare their addresses and
        // not their text.
        if (std::string_view(how) == "keep") {
            press(*dialog, "cancelSubscriptionDialogKeep");
        } else if (std::string_view(how) == "outside") {
            clickOutside();
        } else {
            QTest::keyClick(shownSheet(), Qt::Key_Escape);
        }
        // The task has to end on its own after each way of closing, and the dialog must be gone
        // before the next pass looks for one of the same name.
        runTask(std::move(cancelling));
        EXPECT_TRUE(noDialogShown("cancelSubscriptionDialog"));
    }
    EXPECT_TRUE(sent("/billing/cancel-subscription").empty());
    EXPECT_TRUE(recorder->snacks.empty());
    EXPECT_FALSE(screen->checkoutInProgress());
}

TEST_F(BillingScreenStateTest, ARefusedCancellationSaysSoInRedAndChangesNothing) {
    // A copy, since shownInfo() points into the provider's own value and would otherwise be
    // compared with itself.
    const billing::BillingInfo before = *shownInfo();
    auto cancelling = screen->confirmCancelSubscription(*page);
    QWidget* dialog = dialogShown("cancelSubscriptionDialog");
    ASSERT_NE(dialog, nullptr);
    press(*dialog, "cancelSubscriptionDialogConfirm");
    runTask(std::move(cancelling), 30000);
    EXPECT_EQ(sent("/billing/cancel-subscription").size(), 1u);
    ASSERT_EQ(recorder->snacks.size(), 1u);
    EXPECT_EQ(recorder->snacks[0].text,
              localisation.tr("ui.billing_screen.echec_de_la_resiliation_veuillez"));
    EXPECT_EQ(colourOf(recorder->snacks[0]), QStringLiteral("#FF5252"));
    ASSERT_TRUE(state().hasData());
    EXPECT_EQ(*shownInfo(), before);
    EXPECT_FALSE(screen->checkoutInProgress());
}

// Subscribes first so that the dialog shows a real end date, then checks at a wide and a narrow
// page that the buttons and texts lie fully inside the panel. Keeping the subscription at the end
// of each pass leaves it in place for the next size.
TEST_F(BillingScreenStateTest, CancellationDialogScreenshots) {
    subscribe();
    for (const QSize size : {QSize(1280, 720), QSize(600, 720)}) {
        page->resize(size);
        auto cancelling = screen->confirmCancelSubscription(*page);
        QWidget* dialog = dialogShown("cancelSubscriptionDialog");
        ASSERT_NE(dialog, nullptr);
        QWidget* panel = dialog->parentWidget();
        for (const char* name : {"cancelSubscriptionDialogKeep", "cancelSubscriptionDialogConfirm",
                                 "cancelSubscriptionDialogText", "cancelSubscriptionDialogWarning"}) {
            auto* part = dialog->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(part, nullptr) << name;
            // Moves the part's rectangle into the panel's coordinates. mapTo needs the panel to be
            // an ancestor of the part, which holds because it is the dialog's parent.
            const QRect inPanel(part->mapTo(panel, QPoint(0, 0)), part->size());
            EXPECT_TRUE(panel->rect().contains(inPanel)) << name << " at " << size.width();
        }
        saveScreenshot(*page, QStringLiteral("cancel_subscription_dialog"), size);
        press(*dialog, "cancelSubscriptionDialogKeep");
        runTask(std::move(cancelling));
    }
}

} // namespace QV_UNIT_ID
} // namespace
