#include "billing/referral_unavailable_exception.h"
#include "errors/app_exception.h"
#include "errors/format_error.h"
#include "referral_scope_fixture.h"

namespace billing = quorvantis::billing;
using billing::ReferralApplyOutcome;
using billing::ReferralApplyResult;
using quorvantis::backend::RequestLog;
using quorvantis::testing::FixedAppCheckToken;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

using ReferralServiceTest = quorvantis::testing::ReferralScopeFixture;

// What a fetch of the status ended with: the status, or the failure's message.
struct Fetched {
    // A fetch fills just one of the three members and leaves the others at their defaults.
    std::optional<billing::ReferralStatus> status;
    bool unavailable = false;
    std::string failure;
};

// Turns a thrown failure into a value, so that one loop can check good and bad replies alike. The
// handler for the unavailable case stands ahead of the general one, which keeps that case apart
// from failures known by their message.
Fetched fetch(billing::ReferralService& service) {
    Fetched fetched;
    try {
        fetched.status = runTask(service.fetchReferralStatus());
    } catch (const billing::ReferralUnavailableException&) {
        fetched.unavailable = true;
    } catch (const std::exception& error) {
        fetched.failure = error.what();
    }
    return fetched;
}

TEST_F(ReferralServiceTest, SendsExactlyTheThreeHeadersWithTheCachedToken) {
    signIn("ana@example.org");
    const QString token = runTask(auth.idToken());
    const auto headers = runTask(referrals().referralHeaders());
    ASSERT_TRUE(headers);
    // Lists compare element by element, so the order of the headers counts as well, and a fourth
    // header would fail the check.
    EXPECT_EQ(*headers, (QList<quorvantis::framework::HttpRequest::Header>{
                            {"Content-Type", "application/json"},
                            {"Authorization", "Bearer " + token.toUtf8()},
                            {"X-Firebase-AppCheck", FixedAppCheckToken::kToken}}));

    // One call of each kind, so that each path in the loop below has exactly one request recorded.
    ASSERT_TRUE(fetch(referrals()).status);
    runTask(referrals().applyReferralCode(QStringLiteral(" abc ")));
    runTask(referrals().activateAccount());
    for (const char* path : {"/referral/me", "/referral/apply", "/account/activate"}) {
        SCOPED_TRACE(path);
        const auto requests = sent(path);
        ASSERT_EQ(requests.size(), 1u);
        // The request log holds a fingerprint of the Authorization value, so the expected value
        // goes through the same function before the two are compared.
        EXPECT_EQ(requests[0].header("Authorization"),
                  RequestLog::fingerprint("Bearer " + token.toStdString()));
        EXPECT_EQ(requests[0].header("X-Firebase-AppCheck"), FixedAppCheckToken::kToken);
        EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    }
    EXPECT_EQ(sent("/referral/me")[0].method, "GET");
    // The code exactly as given; the origin given with a trailing "/" never doubles the slash.
    EXPECT_EQ(sent("/referral/apply")[0].body, R"({"code":" abc "})");
    EXPECT_TRUE(sent("/account/activate")[0].body.empty());
    EXPECT_TRUE(sent("//referral/me").empty());
}

TEST_F(ReferralServiceTest, TheProvidersServiceTakesTheOneNormalisedOrigin) {
    signIn("gus@example.org");
    // The module's own providers, whose origin was configured with a trailing "/".
    quorvantis::framework::state::ProviderContainer moduleScope(overrides());
    // Checked ahead of the fetch, so that a slash left on the origin shows up as such and not as a
    // request that went astray.
    ASSERT_EQ(moduleScope.read(quorvantis::shell::backendOriginProvider),
              QString::fromStdString(backend.server->origin()));
    const Fetched fetched = fetch(*moduleScope.read(billing::referralServiceProvider));
    EXPECT_TRUE(fetched.status) << fetched.failure;
    EXPECT_EQ(sent("/referral/me").size(), 1u);
}

TEST_F(ReferralServiceTest, WithoutAppCheckTheHeaderIsSentEmpty) {
    signIn("hal@example.org");
    // Never activated: it gives no token.
    quorvantis::shell::BackendAccess withoutAppCheck{appCheckToken};
    // Built by hand with the same authentication, origin and log as the fixture's service, so the
    // App Check access is the one thing that differs.
    const auto service =
        std::make_shared<billing::ReferralService>(auth, withoutAppCheck, origin, captureLog());
    const auto headers = runTask(service->referralHeaders());
    ASSERT_TRUE(headers);
    // at(2) requires an index within the list, so the size is asserted first.
    ASSERT_EQ(headers->size(), 3);
    EXPECT_EQ(headers->at(2).first, "X-Firebase-AppCheck");
    // Empty but not null, which Qt would not send at all.
    EXPECT_TRUE(headers->at(2).second.isEmpty());
    EXPECT_FALSE(headers->at(2).second.isNull());
    ASSERT_TRUE(fetch(*service).status);
    ASSERT_EQ(sent("/referral/me").size(), 1u);
    // The stand-in's HTTP parser drops a header without a value, so an empty one arrives as none.
    EXPECT_EQ(sent("/referral/me")[0].header("X-Firebase-AppCheck"), "");
}

TEST_F(ReferralServiceTest, NobodySignedInSendsNothing) {
    // With nobody signed in each call has its own way of saying so: no headers, the unavailable
    // exception, a default-constructed result and an empty optional. None of them reaches the
    // network.
    EXPECT_FALSE(runTask(referrals().referralHeaders()));
    EXPECT_TRUE(fetch(referrals()).unavailable);
    EXPECT_EQ(runTask(referrals().applyReferralCode(QStringLiteral("ABCDEFGH"))), ReferralApplyResult{});
    EXPECT_FALSE(runTask(referrals().activateAccount()));
    for (const char* path : {"/referral/me", "/referral/apply", "/account/activate"}) {
        EXPECT_TRUE(sent(path).empty()) << path;
    }
    // Being signed out is treated as an ordinary case and leaves no console line.
    EXPECT_TRUE(referralLines().isEmpty());
}

TEST_F(ReferralServiceTest, ReadsTheStandInsStatus) {
    const std::string uid = signIn("ben@example.org");
    const Fetched fetched = fetch(referrals());
    ASSERT_TRUE(fetched.status) << fetched.failure;
    const billing::ReferralStatus& status = *fetched.status;
    EXPECT_EQ(status.code.size(), 8);
    ASSERT_TRUE(status.canApplyUntil);
    // createdAt counts seconds and the status milliseconds, hence the factor of 1000 before seven
    // days, or 604800000 ms, are added.
    EXPECT_EQ(status.canApplyUntil->toMSecsSinceEpoch(),
              backend.server->users().byUid(uid)->createdAt * 1000 + 7 * 24 * 3600 * 1000LL);
    // The milliseconds above are the same in every zone, so the time spec needs a check of its
    // own.
    EXPECT_EQ(status.canApplyUntil->timeSpec(), Qt::UTC);
    // Comparing an optional with true fails when it is empty, so this also proves that the field
    // was read.
    EXPECT_EQ(status.freeCreditsEligible, true);
    EXPECT_EQ(status.ineligibleReason, std::nullopt);
    EXPECT_EQ(status.shareUrl, QStringLiteral("https://quorvantis.example/r/") + status.code);
    EXPECT_EQ(status.rewardedReferrals, 0);
    EXPECT_EQ(status.pendingReferrals, 0);
}

TEST_F(ReferralServiceTest, EachReplyIsTypedOrUnreadable) {
    signIn("cid@example.org");
    struct Case {
        const char* name;
        int status;
        std::string body;
        // Without a failure: the status read.
        std::function<void(const billing::ReferralStatus&)> check;
        // Any other text is searched for inside the failure's message. Where it is a field's name,
        // it shows that the right field was refused.
        const char* failure; // null: read; "unavailable": ReferralUnavailableException
    };
    // Makes the check for a row whose date is read. The milliseconds are captured by value,
    // because the check runs long after this call has returned.
    const auto date = [](qint64 ms) {
        return [ms](const billing::ReferralStatus& s) {
            // ASSERT leaves only this lambda, which is enough to keep the next line from
            // dereferencing an empty optional.
            ASSERT_TRUE(s.canApplyUntil);
            EXPECT_EQ(s.canApplyUntil->toMSecsSinceEpoch(), ms);
        };
    };
    // A canApplyUntil that is text or a list counts as absent, but a number beyond 64 bits fails
    // the whole reply. A wrong type in code, shareUrl, the counts, freeCreditsEligible,
    // ineligibleReason or referralStatus fails it too. The unsigned row holds 2^63, one more than
    // a signed 64-bit integer can take, so it must be refused and not wrap round to a negative
    // count.
    const std::vector<Case> cases = {
        {"minimal", 200, R"({"code":"ABCD2345"})",
         [](const billing::ReferralStatus& s) {
             // Comparing the whole struct pins the defaults: optionals stay empty and both counts
             // are 0 when the reply leaves them out.
             EXPECT_EQ(s, (billing::ReferralStatus{QStringLiteral("ABCD2345"), std::nullopt, std::nullopt,
                                                   std::nullopt, std::nullopt, 0, 0}));
         },
         nullptr},
        {"date as a text", 200, R"({"code":"A","canApplyUntil":"2030-01-01"})",
         [](const billing::ReferralStatus& s) { EXPECT_FALSE(s.canApplyUntil); }, nullptr},
        {"date of another kind", 200, R"({"code":"A","canApplyUntil":[1]})",
         [](const billing::ReferralStatus& s) { EXPECT_FALSE(s.canApplyUntil); }, nullptr},
        {"date with a fraction", 200, R"({"code":"A","canApplyUntil":1700000000000.9})", date(1700000000000),
         nullptr},
        {"counts with fractions", 200, R"({"code":"A","rewardedReferrals":2.7,"pendingReferrals":null})",
         [](const billing::ReferralStatus& s) {
             // Fractions are cut off, not rounded: 2.7 gives 2. A null count reads as 0, like one
             // that is missing.
             EXPECT_EQ(s.rewardedReferrals, 2);
             EXPECT_EQ(s.pendingReferrals, 0);
         },
         nullptr},
        {"everything", 200,
         R"({"code":"A","canApplyUntil":1,"freeCreditsEligible":false,"ineligibleReason":"email_reused",)"
         R"("shareUrl":"https://x.example/r/A","rewardedReferrals":3,"pendingReferrals":1,"appliedCode":7,)"
         R"("referralStatus":null,"activated":"yes"})",
         [](const billing::ReferralStatus& s) {
             // This reply also carries appliedCode as a number and activated as text, and neither
             // stops it from being read. A null referralStatus passes too, while the row further
             // down with the number 3 fails.
             EXPECT_EQ(s.freeCreditsEligible, false);
             EXPECT_EQ(s.ineligibleReason, QStringLiteral("email_reused"));
             EXPECT_EQ(s.shareUrl, QStringLiteral("https://x.example/r/A"));
             EXPECT_EQ(s.rewardedReferrals, 3);
             EXPECT_EQ(s.pendingReferrals, 1);
         },
         nullptr},
        {"no code", 200, R"({"shareUrl":"x"})", nullptr, "code"},
        {"null code", 200, R"({"code":null})", nullptr, "code"},
        {"code as a number", 200, R"({"code":5})", nullptr, "code"},
        {"share address as a number", 200, R"({"code":"A","shareUrl":5})", nullptr, "shareUrl"},
        {"count as a text", 200, R"({"code":"A","rewardedReferrals":"3"})", nullptr, "rewardedReferrals"},
        {"eligibility as a text", 200, R"({"code":"A","freeCreditsEligible":"yes"})", nullptr,
         "freeCreditsEligible"},
        {"reason as a boolean", 200, R"({"code":"A","ineligibleReason":true})", nullptr, "ineligibleReason"},
        {"referral status as a number", 200, R"({"code":"A","referralStatus":3})", nullptr, "referralStatus"},
        {"count beyond 64 bits", 200, R"({"code":"A","rewardedReferrals":1e300})", nullptr,
         "rewardedReferrals"},
        {"unsigned count beyond 64 bits", 200, R"({"code":"A","pendingReferrals":9223372036854775808})",
         nullptr, "pendingReferrals"},
        {"date beyond 64 bits", 200, R"({"code":"A","canApplyUntil":1e300})", nullptr, "canApplyUntil"},
        {"negative date beyond 64 bits", 200, R"({"code":"A","canApplyUntil":-1e19})", nullptr,
         "canApplyUntil"},
        {"no object", 200, R"(["A"])", nullptr, "objet"},
        {"not JSON", 200, "<html></html>", nullptr, "syntax error"},
        {"unavailable", 503, R"({"code":"A"})", nullptr, "unavailable"},
        {"refused", 500, R"({"code":"A"})", nullptr, "referral/me 500"},
        {"not found", 404, "", nullptr, "referral/me 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.body.empty()) {
            addFault({{"path", "/referral/me"}, {"status", c.status}});
        } else {
            answerNext("/referral/me", c.status, c.body);
        }
        const Fetched fetched = fetch(referrals());
        if (c.failure == nullptr) {
            ASSERT_TRUE(fetched.status) << fetched.failure;
            // A row without a failure has to bring a check, since calling an empty std::function
            // throws.
            c.check(*fetched.status);
        } else if (std::string(c.failure) == "unavailable") {
            // The 503 and 500 rows carry a body that would read well, which shows that the status
            // code decides before the body does.
            EXPECT_TRUE(fetched.unavailable);
        } else {
            EXPECT_FALSE(fetched.status);
            EXPECT_NE(fetched.failure.find(c.failure), std::string::npos) << fetched.failure;
        }
    }
    // A failed fetch is reported to the caller alone; unlike a failed apply, it writes no line.
    EXPECT_TRUE(referralLines().isEmpty());
}

TEST_F(ReferralServiceTest, EachApplyReplyHasItsOutcome) {
    signIn("dan@example.org");
    // The line ends with the type of the error and holds nothing of the reply. It is compared
    // whole, so anything added to it fails the rows that expect it.
    const QString formatLine =
        QStringLiteral("[REFERRAL] Saisie du code impossible : quorvantis::framework::FormatError");
    struct Case {
        const char* name;
        int status;
        const char* body;
        // The second value is true only where referral is "granted", and the credits are kept
        // either way: "pending" with 2.5 gives false and 2.5.
        ReferralApplyResult result;
        // True for replies that cannot be read. A refusal, even for an unknown reason, is an
        // answer and stays silent.
        bool consoleLine;
    };
    // 503 and 429 are settled by the status alone, as their bodies are not JSON and yet no line
    // appears. Otherwise the body decides: ok must be the boolean true, so "true" as text falls
    // through to the reason, and "expired" counts even under a 200.
    const Case cases[] = {
        {"applied", 200, R"({"ok":true})", {ReferralApplyOutcome::applied, false, 0}, false},
        {"granted",
         200,
         R"({"ok":true,"referral":"granted","credited":3})",
         {ReferralApplyOutcome::applied, true, 3.0},
         false},
        {"half a credit",
         200,
         R"({"ok":true,"referral":"pending","credited":2.5})",
         {ReferralApplyOutcome::applied, false, 2.5},
         false},
        {"null credits",
         200,
         R"({"ok":true,"credited":null})",
         {ReferralApplyOutcome::applied, false, 0},
         false},
        {"own code", 400, R"({"reason":"own_code"})", {ReferralApplyOutcome::ownCode, false, 0}, false},
        {"invalid code",
         400,
         R"({"ok":false,"reason":"invalid_code"})",
         {ReferralApplyOutcome::invalidCode},
         false},
        {"already applied",
         409,
         R"({"reason":"already_applied"})",
         {ReferralApplyOutcome::alreadyApplied},
         false},
        {"affiliate",
         400,
         R"({"reason":"affiliate_attributed"})",
         {ReferralApplyOutcome::affiliateAttributed},
         false},
        {"expired with ok false",
         200,
         R"({"ok":false,"reason":"expired"})",
         {ReferralApplyOutcome::expired},
         false},
        {"ok as a text", 200, R"({"ok":"true","reason":"expired"})", {ReferralApplyOutcome::expired}, false},
        {"other reason", 400, R"({"reason":"banned"})", {ReferralApplyOutcome::failed}, false},
        {"no reason", 400, R"({})", {ReferralApplyOutcome::failed}, false},
        {"reason of another kind", 400, R"({"reason":["own_code"]})", {ReferralApplyOutcome::failed}, false},
        {"unavailable", 503, "not json", {ReferralApplyOutcome::unavailable}, false},
        {"rate limited", 429, "not json", {ReferralApplyOutcome::rateLimited}, false},
        {"not JSON", 500, "<html>Internal Server Error</html>", {ReferralApplyOutcome::failed}, true},
        {"no object", 200, R"([true])", {ReferralApplyOutcome::failed}, true},
        {"credits as a text", 200, R"({"ok":true,"credited":"3"})", {ReferralApplyOutcome::failed}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captured lines pile up over the calls, so they are cleared for each row to see only its
        // own.
        logLines.clear();
        answerNext("/referral/apply", c.status, c.body);
        EXPECT_EQ(runTask(referrals().applyReferralCode(QStringLiteral("ABCD2345"))), c.result);
        EXPECT_EQ(referralLines(), c.consoleLine ? QStringList{formatLine} : QStringList{});
    }
}

TEST_F(ReferralServiceTest, ALostConnectionIsFailedWithItsLine) {
    signIn("eva@example.org");
    addFault({{"path", "/referral/apply"}, {"drop", true}});
    EXPECT_EQ(runTask(referrals().applyReferralCode(QStringLiteral("ABCD2345"))), ReferralApplyResult{});
    // Only the start of the type's name is compared below, which leaves open which error a dropped
    // connection raises.
    ASSERT_EQ(referralLines().size(), 1);
    EXPECT_TRUE(
        referralLines()[0].startsWith(QStringLiteral("[REFERRAL] Saisie du code impossible : quorvantis::")))
        << referralLines()[0].toStdString();
}

TEST_F(ReferralServiceTest, TheProviderFetchesAgainWhenInvalidated) {
    signIn("fay@example.org");
    // Kept until the end of the test, so that the provider has a listener throughout. The wait
    // after the invalidation does not read the provider; it only counts requests.
    auto subscription = scope->listen(billing::referralStatusProvider, [](const auto*, const auto&) {});
    EXPECT_TRUE(quorvantis::testing::waitUntil(
        [&] { return scope->read(billing::referralStatusProvider).hasValue(); }));
    EXPECT_EQ(sent("/referral/me").size(), 1u);
    scope->invalidate(billing::referralStatusProvider);
    // A value was there before the invalidation, so a value alone would prove little. The second
    // request is waited for first.
    EXPECT_TRUE(quorvantis::testing::waitUntil([&] { return sent("/referral/me").size() == 2u; }));
    EXPECT_TRUE(quorvantis::testing::waitUntil(
        [&] { return scope->read(billing::referralStatusProvider).hasValue(); }));
}

} // namespace QV_UNIT_ID
} // namespace
