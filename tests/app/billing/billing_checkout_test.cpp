#include "billing/billing_service.h"
#include "billing/checkout_error_message.h"
#include "billing/checkout_exception.h"
#include "billing_scope_fixture.h"
#include "errors/app_exception.h"
#include "errors/format_error.h"

#include <httplib.h>

namespace billing = quorvantis::billing;
using quorvantis::backend::RequestLog;
using quorvantis::framework::HttpResponse;
using quorvantis::testing::FixedAppCheckToken;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The code is trimmed before it is tested for emptiness, so a code of blanks sends no promoCode at
// all. Its case is kept, and É goes out as its two UTF-8 bytes, C3 89.
TEST(BillingCheckout, TheBodyIsThePackThenTheTrimmedCodeWhenOneIsLeft) {
    struct Case {
        const char* pack;
        const char* code;
        const char* bytes;
    };
    const Case cases[] = {
        {"tarsil", "", R"({"packId":"tarsil"})"},
        {"tarsil", " \t\n ", R"({"packId":"tarsil"})"},
        {"velmora", "  SPRING  ", R"({"packId":"velmora","promoCode":"SPRING"})"},
        {"tarsil", "spring", R"({"packId":"tarsil","promoCode":"spring"})"},
        {"tarsil", "CAFÉ", "{\"packId\":\"tarsil\",\"promoCode\":\"CAF\xC3\x89\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The serialised bytes are compared, so the order of the keys counts as well as their
        // values.
        EXPECT_EQ(
            billing::BillingService::checkoutRequestBody(QString::fromUtf8(c.pack), QString::fromUtf8(c.code))
                .dump(),
            c.bytes);
    }
}

// A text code is passed on as it is, even empty or in mixed case; a code of another kind, a reply
// that is no object and a body that is no JSON give checkout_failed.
TEST(BillingCheckout, AnErrorReplyGivesItsTextCodeOrCheckoutFailed) {
    struct Case {
        std::string body;
        const char* code;
    };
    // The last body nests 100,000 arrays: reading it must end in checkout_failed, not run out of
    // stack.
    const std::vector<Case> cases = {
        {R"({"code":"promo_invalid"})", "promo_invalid"},
        {R"({"error":"x","code":"Promo_Exhausted"})", "Promo_Exhausted"},
        {R"({"code":""})", ""},
        {R"({"code":5})", "checkout_failed"},
        {R"({"code":null})", "checkout_failed"},
        {R"({"code":["promo_invalid"]})", "checkout_failed"},
        {R"({})", "checkout_failed"},
        {R"(["promo_invalid"])", "checkout_failed"},
        {R"("promo_invalid")", "checkout_failed"},
        {"<html><body>Internal Server Error</body></html>", "checkout_failed"},
        {"", "checkout_failed"},
        {R"({"code":"promo_invalid")", "checkout_failed"},
        {std::string(100000, '[') + std::string(100000, ']'), "checkout_failed"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters because the nested body is 200,000 long.
        SCOPED_TRACE(c.body.substr(0, 60));
        EXPECT_EQ(billing::BillingService::checkoutErrorCode(QString::fromStdString(c.body)),
                  QString::fromUtf8(c.code));
    }
}

TEST(BillingCheckout, EachCodeHasItsTextAndOnlyRefusedCodesReopenTheDialog) {
    quorvantis::framework::Localisation texts(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                              QString());
    texts.initialise();
    const QString generic = texts.tr("ui.billing_screen.erreur_lors_du_lancement_de");
    struct Case {
        const char* code;
        const char* key; // null: the generic text
        bool reopens;
    };
    // The dialog reopens by prefix, while the text goes by the whole code: promo_ and affiliate_zz
    // reopen it with the generic text. The prefix needs its underscore, its lower case and the
    // first position, so promo, PROMO_INVALID and xpromo_invalid do not.
    const Case cases[] = {
        {"promo_invalid", "ui.billing_screen.erreur_promo_invalid", true},
        {"promo_already_used", "ui.billing_screen.erreur_promo_already_used", true},
        {"promo_exhausted", "ui.billing_screen.erreur_promo_exhausted", true},
        {"affiliate_own_code", "ui.billing_screen.erreur_affiliate_own_code", true},
        {"affiliate_referral_conflict", "ui.billing_screen.erreur_affiliate_referral_conflict", true},
        {"affiliate_zz", nullptr, true},
        {"promo_", nullptr, true},
        {"PROMO_INVALID", nullptr, false},
        {"promo", nullptr, false},
        {"xpromo_invalid", nullptr, false},
        {"checkout_failed", nullptr, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromUtf8(c.code);
        const QString message = billing::checkoutErrorMessage(code, texts);
        EXPECT_EQ(message, c.key != nullptr ? texts.tr(c.key) : generic);
        // The comparison above would also hold if both sides came back as the bare key, so the
        // text must differ from it.
        EXPECT_NE(message, QString::fromUtf8(
                               c.key != nullptr ? c.key : "ui.billing_screen.erreur_lors_du_lancement_de"));
        EXPECT_EQ(billing::isRejectedCodeError(code), c.reopens);
    }
    // message() is the bare code, the form that the lookups above take; what() puts the type's
    // name around it.
    EXPECT_STREQ(billing::CheckoutException(QStringLiteral("promo_invalid")).what(),
                 "CheckoutException(promo_invalid)");
    EXPECT_EQ(billing::CheckoutException(QStringLiteral("promo_invalid")).message(),
              QStringLiteral("promo_invalid"));
}

// Two failures are kept apart: an absent, null or empty url is an AppException with the text
// passed in, while a url of another kind or a body that is no JSON object is a FormatError.
TEST(BillingCheckout, ASuccessfulReplyMustHoldATextAddress) {
    const QString missing = QStringLiteral("URL absente");
    const auto reply = [](const char* body) {
        return HttpResponse{200, {{"Content-Type", "application/json"}}, QByteArray(body)};
    };
    EXPECT_EQ(billing::BillingService::checkoutUrl(reply(R"({"url":"https://pay.example/c/1"})"), missing),
              QStringLiteral("https://pay.example/c/1"));
    for (const char* body : {R"({"url":""})", R"({})", R"({"url":null})"}) {
        SCOPED_TRACE(body);
        try {
            billing::BillingService::checkoutUrl(reply(body), missing);
            ADD_FAILURE() << "read";
        } catch (const quorvantis::framework::FormatError&) {
            // Handled before AppException, so a format error cannot pass for the missing address.
            ADD_FAILURE() << "a format error";
        } catch (const quorvantis::framework::AppException& error) {
            EXPECT_EQ(error.message(), missing);
        }
    }
    // A list is refused even if it holds an address, and so is an address that is not wrapped in
    // JSON.
    for (const char* body :
         {R"({"url":5})", R"({"url":["https://x"]})", R"(["https://x"])", "https://x", ""}) {
        SCOPED_TRACE(body);
        EXPECT_THROW(billing::BillingService::checkoutUrl(reply(body), missing),
                     quorvantis::framework::FormatError);
    }
}

class BillingCheckoutServiceTest : public quorvantis::testing::BillingScopeFixture {
protected:
    void advanceClock() { ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", 2}}).status, 200); }
};

TEST_F(BillingCheckoutServiceTest, TheCheckoutSendsTheCachedTokenWhereTheInformationRefreshesIt) {
    signIn("bea@example.org");
    putPromotion("SPRING", {{"kind", "promo"}, {"useLimit", 1}});
    runTask(service().createCheckoutSession(QStringLiteral("tarsil"), QString()));
    // A second later the stand-in would sign a different token: a refreshed one is told from the cached one.
    advanceClock();
    runTask(service().createCheckoutSession(QStringLiteral("velmora"), QStringLiteral(" SPRING ")));
    const auto checkouts = sent("/billing/checkout");
    ASSERT_EQ(checkouts.size(), 2u);
    EXPECT_EQ(checkouts[0].method, "POST");
    EXPECT_EQ(checkouts[0].body, R"({"packId":"tarsil"})");
    EXPECT_EQ(checkouts[0].header("Content-Type"), "application/json");
    EXPECT_EQ(checkouts[0].header("X-Firebase-AppCheck"), FixedAppCheckToken::kToken);
    EXPECT_TRUE(checkouts[0].header("Authorization").starts_with("sha256:"));
    // Equal although the clock moved between the two: the checkout asks for no new token.
    EXPECT_EQ(checkouts[1].header("Authorization"), checkouts[0].header("Authorization"));

    // Each read of the information asks for a new token, so its fingerprint differs from the one
    // before. The new token also becomes the cached one, which is why the last read matches
    // idToken().
    runTask(service().fetchBillingInfo());
    advanceClock();
    runTask(service().fetchBillingInfo());
    const auto reads = sent("/billing/info");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_NE(reads[0].header("Authorization"), checkouts[0].header("Authorization"));
    EXPECT_NE(reads[1].header("Authorization"), reads[0].header("Authorization"));
    EXPECT_EQ(reads[1].header("Authorization"),
              RequestLog::fingerprint("Bearer " + runTask(auth.idToken()).toStdString()));
}

TEST_F(BillingCheckoutServiceTest, AnErrorReplyIsACheckoutExceptionWithItsCode) {
    signIn("cid@example.org");
    try {
        runTask(service().createCheckoutSession(QStringLiteral("tarsil"), QStringLiteral("NOPE")));
        ADD_FAILURE() << "the checkout was prepared";
    } catch (const billing::CheckoutException& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("promo_invalid"));
    }
    addFault({{"path", "/billing/checkout"},
              {"status", 500},
              {"body", "<html>oops</html>"},
              {"contentType", "text/html"}});
    try {
        runTask(service().createCheckoutSession(QStringLiteral("tarsil"), QString()));
        ADD_FAILURE() << "the checkout was prepared";
    } catch (const billing::CheckoutException& refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("checkout_failed"));
    }
}

TEST_F(BillingCheckoutServiceTest, NobodySignedInSendsNothing) {
    try {
        runTask(service().createCheckoutSession(QStringLiteral("tarsil"), QString()));
        ADD_FAILURE() << "the checkout was prepared";
    } catch (const billing::CheckoutException&) {
        // A checkout exception would stand for an error reply; here the call fails before a
        // request is sent.
        ADD_FAILURE() << "a checkout exception";
    } catch (const quorvantis::framework::AppException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Utilisateur non connecté."));
    }
    EXPECT_TRUE(sent("/billing/checkout").empty());
}

TEST_F(BillingCheckoutServiceTest, ARealPurchasePaidOnTheLaunchedPageShowsInTheNextRead) {
    const std::string uid = signIn("dan@example.org");
    ASSERT_TRUE(billingShown());
    EXPECT_FALSE(runTask(notifier().startCheckout(QStringLiteral("velmora"), QString())));
    ASSERT_EQ(opener->opened.size(), 1);
    const QUrl page(opener->opened.front());
    EXPECT_EQ(page.scheme(), QStringLiteral("http"));
    EXPECT_EQ(page.host(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(state().hasData()) << "a launched checkout leaves the figures as they were";

    // What the browser does: the page, then its button.
    httplib::Client browser("127.0.0.1", page.port());
    const auto shown = browser.Get(page.path().toStdString());
    // httplib's result is empty when no reply came, so it is tested before its status is read.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_NE(shown->body.find("Velmora"), std::string::npos);
    EXPECT_NE(shown->body.find("19.90"), std::string::npos);
    EXPECT_NE(shown->body.find(">Payer<"), std::string::npos);
    const auto paid = browser.Post((page.path() + QStringLiteral("/pay")).toStdString(), "",
                                   "application/x-www-form-urlencoded");
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->status, 200);

    // Paying changes the backend alone; the app sees it on this read.
    runTask(notifier().refreshBillingInfo());
    ASSERT_NE(shownInfo(), nullptr);
    const billing::BillingProfile& profile = shownInfo()->profile;
    // The 3 credits bought, on top of the 10 the account had.
    EXPECT_EQ(profile.credits, 13.0);
    EXPECT_EQ(profile.plan, QStringLiteral("velmora"));
    ASSERT_TRUE(profile.subscriptionId);
    EXPECT_TRUE(profile.subscriptionId->startsWith(QStringLiteral("sub_")));
    ASSERT_TRUE(profile.subscriptionPeriodEnd && profile.subscriptionStart);
    // 30 days are 2,592,000,000 ms, more than a 32-bit int holds, so the product starts from a
    // qint64. Both optionals are tested just above, before they are dereferenced.
    EXPECT_EQ(*profile.subscriptionPeriodEnd - *profile.subscriptionStart, qint64(30) * 24 * 3600 * 1000);
    EXPECT_FALSE(profile.cancelAtPeriodEnd);
    ASSERT_EQ(shownInfo()->purchases.size(), 1u);
    EXPECT_EQ(shownInfo()->purchases[0].creditsAdded, 3.0);
    EXPECT_EQ(shownInfo()->purchases[0].amountPaidEur, 19.9);
}

} // namespace QV_UNIT_ID
} // namespace
