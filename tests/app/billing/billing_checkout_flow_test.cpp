/*
 * Runs a pack purchase through the billing screen, from the code dialog to the address handed to
 * the desktop, once for each row of kRows. A row names what to prepare, what the user does at each
 * opening of the dialog and what must come out: request bodies, snack bar, provider state and
 * launched page. prepare() sets up the promotions, canned replies or refusing opener, and Purchase
 * plays the steps and compares the rest. The sign-in comes first since some promotions need the
 * uid, and the state is copied after prepare(), whose own purchase belongs to the starting point.
 */
#include "billing/screens/promo_code_dialog.h"
#include "billing_dialogs_fixture.h"

namespace billing = quorvantis::billing;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// What a row prepares before the purchase: a promotion, a fault of the checkout route, a desktop that
// opens nothing.
enum class Prepared {
    none,
    promotion,
    usedCode,
    exhaustedCode,
    ownAffiliateCode,
    referralConflict,
    unlistedAffiliateError,
    serverErrorPage,
    emptyUrl,
    missingUrl,
    numberUrl,
    fileUrl,
    javascriptUrl,
    plainHttpUrl,
    openerRefuses,
};

// One opening of the code dialog: what it holds, then what the user does.
struct Step {
    // Text found in the field on opening: empty at first, the refused code when the dialog comes
    // back.
    const char* holds;
    const char* typed;
    enum class Action { continueButton, enter, cancel } action = Action::continueButton;
};

// With refusedCheckoutPage the opener is given the right address and reports that it could not
// open it, so the address is recorded all the same.
enum class Launch { nothing, checkoutPage, refusedCheckoutPage };

struct CheckoutRow {
    const char* name;
    Prepared setup;
    std::vector<Step> steps;
    // The bodies the stand-in received (a fault answers before a body is read: an empty one).
    std::vector<std::string> bodies;
    // The one snack bar's text key (the gold one names the pack), and its colour; none for neither.
    const char* snackKey;
    const char* snackColour;
    // True when the failure ends in the provider's state; a refused code or an error reply leaves
    // the figures in place instead.
    bool errorState;
    Launch launch;
    bool signedIn = true;
    // The text key of the error state's failure, when it is one of ours.
    const char* errorKey = nullptr;
};

constexpr char kGold[] = "#D4AF37";
constexpr char kRed[] = "#F44336";
constexpr char kOpened[] = "ui.billing_screen.ouverture_de_la_page_de";
constexpr char kGeneric[] = "ui.billing_screen.erreur_lors_du_lancement_de";
constexpr char kNotOpened[] = "ui.billing_provider.impossible_d_ouvrir_l_url";
constexpr char kNoAddress[] = "ui.billing_service.url_stripe_invalide_recue";
using Action = Step::Action;

// GoogleTest finds this through the namespace of CheckoutRow and prints the row's name in
// failures, not its bytes.
void PrintTo(const CheckoutRow& row, std::ostream* out) {
    *out << row.name;
}

class BillingCheckoutFlowTest : public quorvantis::testing::BillingDialogsFixture,
                                public ::testing::WithParamInterface<CheckoutRow> {
protected:
    std::string uid;

    void addCheckoutReply(int status, const std::string& body, const std::string& type = "application/json") {
        addFault({{"path", "/billing/checkout"}, {"status", status}, {"body", body}, {"contentType", type}});
    }
    void prepare(Prepared setup) {
        switch (setup) {
        case Prepared::none:
            return;
        case Prepared::promotion:
            return putPromotion("SPRING", {{"kind", "promo"}, {"useLimit", 5}, {"percentOff", 10}});
        // The code is spent by the same user in a completed purchase, with 4 of its 5 uses left,
        // so the refusal is about this user and not the limit.
        case Prepared::usedCode: {
            putPromotion("USED", {{"kind", "promo"}, {"useLimit", 5}});
            completeCheckout(
                runTask(service().createCheckoutSession(QStringLiteral("tarsil"), QStringLiteral("USED"))));
            // The figures the flow must leave as they are include that purchase.
            runTask(notifier().refreshBillingInfo());
            return;
        }
        case Prepared::exhaustedCode:
            // A limit of 0 makes the first use already one too many.
            return putPromotion("GONE", {{"kind", "promo"}, {"useLimit", 0}});
        case Prepared::ownAffiliateCode:
            return putPromotion("MINE", {{"kind", "affiliate"}, {"ownerUid", uid}});
        case Prepared::referralConflict: {
            putPromotion("FRIEND", {{"kind", "affiliate"}, {"ownerUid", "someone-else"}});
            // The lambda keeps its own copy of the uid; naming the member inside it would need
            // this captured.
            const std::string referred = uid;
            backend.server->billing().promotions().setReferralApplied(
                [referred](const std::string& asked) { return asked == referred; });
            return;
        }
        case Prepared::unlistedAffiliateError:
            return addCheckoutReply(400, R"({"code":"affiliate_zz"})");
        case Prepared::serverErrorPage:
            return addCheckoutReply(500, "<html><body>Internal Server Error</body></html>", "text/html");
        case Prepared::emptyUrl:
            return addCheckoutReply(200, R"({"url":""})");
        case Prepared::missingUrl:
            return addCheckoutReply(200, R"({})");
        case Prepared::numberUrl:
            return addCheckoutReply(200, R"({"url":5})");
        // This address and the two after it are texts, so they pass the reading of the reply, but
        // they are turned down before the opener is asked.
        case Prepared::fileUrl:
            return addCheckoutReply(200, R"({"url":"file:///etc/passwd"})");
        case Prepared::javascriptUrl:
            return addCheckoutReply(200, R"({"url":"javascript:x"})");
        case Prepared::plainHttpUrl:
            return addCheckoutReply(200, R"({"url":"http://example.com"})");
        case Prepared::openerRefuses:
            opener->opens = false;
            return;
        }
    }
    // The address of the one checkout the stand-in prepared.
    QString preparedCheckout() {
        const auto open = backend.get("/control/billing/checkouts").body;
        EXPECT_EQ(open.size(), 1u) << open.dump();
        // An empty list gives an empty text, so the comparison fails without indexing into
        // nothing.
        return open.empty() ? QString()
                            : QString::fromStdString(backend.server->origin() + "/checkout/" +
                                                     open[0]["id"].get<std::string>());
    }
};

TEST_P(BillingCheckoutFlowTest, Purchase) {
    const CheckoutRow& row = GetParam();
    if (row.signedIn) {
        uid = signIn("fay@example.org");
        ASSERT_TRUE(billingShown());
    } else {
        // Nobody signed in is still data, an empty optional, and it has to be settled before the
        // flow starts.
        ASSERT_TRUE(waitUntil([this] { return state().hasData(); }, 15000));
    }
    prepare(row.setup);
    ASSERT_TRUE(state().hasData());
    const std::optional<billing::BillingInfo> before = *state().valueOrNull();
    // prepare() may have sent a checkout of its own (usedCode does); the bodies compared below
    // start after it.
    const std::size_t logged = sent("/billing/checkout").size();

    // The task starts at once and stops at the dialog, so the steps below can act on it; it is
    // awaited after the last one.
    auto purchase = screen->purchasePack(*page, QStringLiteral("tarsil"), QStringLiteral("Tarsil"));
    for (const Step& step : row.steps) {
        SCOPED_TRACE(step.holds);
        QWidget* dialog = dialogShown("promoCodeDialog");
        ASSERT_NE(dialog, nullptr) << "the dialog did not open";
        QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("promoCodeDialogField"));
        EXPECT_EQ(edit->text(), QString::fromUtf8(step.holds));
        if (step.action == Action::cancel) {
            press(*dialog, "promoCodeDialogCancel");
            continue;
        }
        // keyClicks adds to what is there, and a reopened dialog may hold the refused code.
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(step.typed));
        if (step.action == Action::enter) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            press(*dialog, "promoCodeDialogContinue");
        }
    }
    runTask(std::move(purchase), 30000);
    EXPECT_TRUE(noDialogShown("promoCodeDialog")) << "the dialog opened once more";
    EXPECT_FALSE(screen->checkoutInProgress());

    std::vector<std::string> bodies;
    const auto requests = sent("/billing/checkout");
    for (std::size_t i = logged; i < requests.size(); ++i) {
        bodies.push_back(requests[i].body);
    }
    EXPECT_EQ(bodies, row.bodies);

    if (row.snackKey == nullptr) {
        EXPECT_TRUE(recorder->snacks.empty());
    } else {
        ASSERT_EQ(recorder->snacks.size(), 1u);
        // Compared as string_view: with plain char pointers == would compare addresses. The opened
        // text has the pack's name to fill in, the others are taken as they are.
        const QString expected =
            std::string_view(row.snackKey) == kOpened
                ? localisation.tr(kOpened, {{QStringLiteral("packName"), QStringLiteral("Tarsil")}})
                : localisation.tr(row.snackKey);
        EXPECT_EQ(recorder->snacks[0].text, expected);
        EXPECT_EQ(colourOf(recorder->snacks[0]), QString::fromLatin1(row.snackColour));
    }

    if (row.errorState) {
        EXPECT_TRUE(state().hasError());
        if (row.errorKey != nullptr) {
            EXPECT_EQ(QString::fromStdString(stateFailure()), localisation.tr(row.errorKey));
        }
    } else {
        // A launched page changes nothing here either: the figures move with a later read, not
        // with the launch.
        ASSERT_TRUE(state().hasData());
        EXPECT_EQ(*state().valueOrNull(), before);
    }

    switch (row.launch) {
    case Launch::nothing:
        EXPECT_TRUE(opener->opened.isEmpty()) << opener->opened.join(u' ').toStdString();
        break;
    case Launch::checkoutPage:
    case Launch::refusedCheckoutPage:
        EXPECT_EQ(opener->opened, QStringList{preparedCheckout()});
        break;
    }
}

// A code the stand-in refuses: the dialog comes back holding it, and is then cancelled.
CheckoutRow refusedCode(const char* name, Prepared setup, const char* code, const char* snackKey,
                        bool logged = true) {
    // Two openings: the code is typed into an empty field, then the dialog must hold it again and
    // is cancelled. One request is expected either way; with logged false its body is empty,
    // because a fault answered.
    return {name,
            setup,
            {{"", code}, {code, "", Action::cancel}},
            {logged ? R"({"packId":"tarsil","promoCode":")" + std::string(code) + R"("})" : std::string()},
            snackKey,
            kRed,
            false,
            Launch::nothing};
}

// A checkout route's reply (a fault's, before the body is read) that ends in the generic text.
CheckoutRow failedReply(const char* name, Prepared setup, bool errorState, const char* errorKey = nullptr) {
    // The single empty text in the bodies means one request whose body was not read, where an
    // empty list would mean no request.
    return {name, setup, {{"", ""}}, {""}, kGeneric, kRed, errorState, Launch::nothing, true, errorKey};
}

// The status separates two kinds of failure: an error reply, such as the 500 page, leaves the
// state with its data, while a 200 without a usable address ends in an error state. NumberUrl has
// no errorKey because its failure is not one of the app's texts. SignedOut still gets the dialog,
// and fails before a request is sent.
const std::vector<CheckoutRow> kRows = {
    {"NoCode",
     Prepared::none,
     {{"", ""}},
     {R"({"packId":"tarsil"})"},
     kOpened,
     kGold,
     false,
     Launch::checkoutPage},
    {"CodeWithSpaces",
     Prepared::promotion,
     {{"", "  SPRING  ", Action::enter}},
     {R"({"packId":"tarsil","promoCode":"SPRING"})"},
     kOpened,
     kGold,
     false,
     Launch::checkoutPage},
    refusedCode("UnknownCode", Prepared::none, "NOPE", "ui.billing_screen.erreur_promo_invalid"),
    refusedCode("UsedCode", Prepared::usedCode, "USED", "ui.billing_screen.erreur_promo_already_used"),
    refusedCode("ExhaustedCode", Prepared::exhaustedCode, "GONE", "ui.billing_screen.erreur_promo_exhausted"),
    refusedCode("OwnAffiliateCode", Prepared::ownAffiliateCode, "MINE",
                "ui.billing_screen.erreur_affiliate_own_code"),
    refusedCode("AffiliateAfterReferral", Prepared::referralConflict, "FRIEND",
                "ui.billing_screen.erreur_affiliate_referral_conflict"),
    // A code of the prefix that the table does not list: the generic text, and the dialog again.
    refusedCode("UnlistedAffiliateError", Prepared::unlistedAffiliateError, "ZZ", kGeneric, false),
    failedReply("ServerErrorPage", Prepared::serverErrorPage, false),
    failedReply("EmptyUrl", Prepared::emptyUrl, true, kNoAddress),
    failedReply("MissingUrl", Prepared::missingUrl, true, kNoAddress),
    failedReply("NumberUrl", Prepared::numberUrl, true),
    failedReply("FileUrl", Prepared::fileUrl, true, kNotOpened),
    failedReply("JavascriptUrl", Prepared::javascriptUrl, true, kNotOpened),
    failedReply("PlainHttpUrl", Prepared::plainHttpUrl, true, kNotOpened),
    {"DesktopOpensNothing",
     Prepared::openerRefuses,
     {{"", ""}},
     {R"({"packId":"tarsil"})"},
     kGeneric,
     kRed,
     true,
     Launch::refusedCheckoutPage,
     true,
     kNotOpened},
    {"SignedOut",
     Prepared::none,
     {{"", ""}},
     {},
     kGeneric,
     kRed,
     true,
     Launch::nothing,
     false,
     "ui.billing_service.utilisateur_non_connecte"},
    {"FirstDialogCancelled",
     Prepared::none,
     {{"", "", Action::cancel}},
     {},
     nullptr,
     nullptr,
     false,
     Launch::nothing},
};

// The row names go into the test names, which GoogleTest wants unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, BillingCheckoutFlowTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CheckoutRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace QV_UNIT_ID
} // namespace
