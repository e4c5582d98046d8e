/*
 * Checks that the callback made by pageSnackBar shows its text on the page holding the given
 * widget, and does nothing once that page is destroyed.
 */
#include "billing/credit_account_activation.h"
#include "billing/screens/page_snack_bar.h"
#include "billing_dialogs_fixture.h"
#include "navigation/snack_bar.h"

namespace billing = quorvantis::billing;
using quorvantis::framework::SnackBar;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

using AccountActivationSnackBarTest = quorvantis::testing::BillingDialogsFixture;

TEST_F(AccountActivationSnackBarTest, TheCreditsShowOnThePageThatAsked) {
    const std::string uid = signIn("ana@example.org");
    backend.server->users().setEmailVerified(uid, true);
    // The callback is made from a child of the page, yet the bar is looked up on the page itself.
    auto* button = new QPushButton(page.get());
    runTask(billing::creditAccountActivation(*scope, billing::pageSnackBar(*button)));
    const SnackBar* bar = SnackBar::current(*page);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), localisation.tr("referral.activation_credited", {{QStringLiteral("count"), "5"}}));
    EXPECT_EQ(recorder->snacks.size(), 1u);
}

TEST_F(AccountActivationSnackBarTest, APageClosedMeanwhileShowsNothing) {
    const billing::ActivationSnackBar snackBar = billing::pageSnackBar(*page);
    page.reset();
    // The callback has outlived its widget here; returning from this call without a crash is the
    // whole check.
    snackBar(QStringLiteral("10 crédits"));
    SUCCEED();
}

} // namespace QV_UNIT_ID
} // namespace
