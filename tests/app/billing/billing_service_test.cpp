#include "auth_scope_fixture.h"
#include "billing/billing_providers.h"
#include "billing/billing_service.h"
#include "errors/app_exception.h"

namespace billing = quorvantis::billing;
using quorvantis::backend::RequestLog;
using quorvantis::testing::FixedAppCheckToken;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The billing service and its provider in the account providers' scope over the stand-in.
class BillingServiceTest : public quorvantis::testing::AuthScopeFixture {
protected:
    std::string signIn(const std::string& email) {
        const std::string uid = createUser(email, "pass-1234");
        signInDirectly(email, "pass-1234");
        return uid;
    }
    billing::BillingService& service() { return *scope->read(billing::billingServiceProvider); }
    const quorvantis::framework::state::AsyncValue<std::optional<billing::BillingInfo>>& state() {
        return scope->read(billing::billingInfoProvider);
    }
    std::size_t requestsSent() const { return backend.server->requests().to("/billing/info").size(); }
    // The message of the failure the refresh left in the provider.
    std::string refreshFailure() {
        // A failed refresh does not throw here; it leaves its error in the provider, so the
        // message is read by rethrowing the stored exception.
        runTask(scope->notifier(billing::billingInfoProvider).refreshBillingInfo());
        if (!state().hasError()) {
            // ADD_FAILURE is used because the ASSERT macros cannot return from a function with a
            // result. Returning early also avoids rethrowing an exception that is not there.
            ADD_FAILURE() << "the refresh succeeded";
            return {};
        }
        try {
            std::rethrow_exception(state().error());
        } catch (const std::exception& error) {
            return error.what();
        }
    }
};

TEST_F(BillingServiceTest, SendsExactlyTheThreeHeadersWithARefreshedToken) {
    signIn("bea@example.org");
    const QString before = runTask(auth.idToken());
    // A second later the stand-in signs a different token, so a refreshed one is told from the cached one.
    ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", 2}}).status, 200);

    runTask(service().fetchBillingInfo());

    const auto sent = backend.server->requests().to("/billing/info");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_TRUE(sent[0].body.empty());
    // Read after the fetch, this is the token the fetch left cached. It must differ from the
    // earlier one and match the header, which together show that the fetch refreshed it. The
    // request log keeps a fingerprint of the authorization header, so the expected value goes
    // through the same function.
    const QString after = runTask(auth.idToken());
    EXPECT_NE(after, before);
    EXPECT_EQ(sent[0].header("Authorization"), RequestLog::fingerprint("Bearer " + after.toStdString()));
    EXPECT_EQ(sent[0].header("X-Firebase-AppCheck"), FixedAppCheckToken::kToken);
    EXPECT_EQ(sent[0].header("X-App-Platform"), "linux");
}

TEST_F(BillingServiceTest, ReadsTheUsersBalanceAndStorageFromTheStandIn) {
    const std::string uid = signIn("cid@example.org");
    billing::BillingInfo fresh = runTask(service().fetchBillingInfo());
    EXPECT_EQ(fresh.profile.credits, 10.0);
    EXPECT_EQ(fresh.profile.storageUsedBytes, 0);
    // 5 × 1024 × 1024 × 1024 bytes, that is 5 GiB.
    EXPECT_EQ(fresh.profile.storageLimitBytes, 5368709120);
    EXPECT_TRUE(fresh.consumptions.empty());
    EXPECT_EQ(fresh.arweaveRate, 2.0);

    ASSERT_EQ(backend.put("/control/credits", {{"uid", uid}, {"credits", 3}}).status, 200);
    ASSERT_EQ(
        backend.put("/control/billing", {{"uid", uid}, {"storageLimitBytes", 1000}, {"extraUsedBytes", 999}})
            .status,
        200);
    const billing::BillingInfo changed = runTask(service().fetchBillingInfo());
    EXPECT_EQ(changed.profile.credits, 3.0);
    EXPECT_EQ(changed.profile.storageUsedBytes, 999);
    EXPECT_EQ(changed.profile.storageLimitBytes, 1000);
}

// The same failure shows up in two ways: building the provider yields data holding an empty
// optional, while an explicit refresh yields an error with its message. Both are tried signed out
// and with a failing server.
TEST_F(BillingServiceTest, TheBuildGivesNoneWhereTheRefreshGivesTheError) {
    // Nobody signed in: no request at all.
    EXPECT_TRUE(waitUntil([&] { return !state().isLoading(); }));
    ASSERT_TRUE(state().hasData());
    // The first dereference reaches the optional and the test is on whether it is empty, so having
    // data does not mean having figures.
    EXPECT_FALSE(*state().valueOrNull());
    EXPECT_EQ(refreshFailure(), "Utilisateur non connecté.");
    EXPECT_EQ(requestsSent(), 0u);

    signIn("dan@example.org");
    // Two failures are queued, one for the rebuild after invalidate and one for the refresh that
    // follows. The third request then succeeds and brings the 10 credits.
    addFault({{"path", "/billing/info"}, {"status", 503}, {"count", 2}});
    scope->invalidate(billing::billingInfoProvider);
    EXPECT_TRUE(waitUntil([&] { return state().hasData(); }));
    EXPECT_FALSE(*state().valueOrNull());
    EXPECT_EQ(refreshFailure(), "Impossible de charger les informations de facturation (code 503).");

    runTask(scope->notifier(billing::billingInfoProvider).refreshBillingInfo());
    ASSERT_TRUE(state().hasData());
    ASSERT_TRUE(*state().valueOrNull());
    EXPECT_EQ((*state().valueOrNull())->profile.credits, 10.0);
}

TEST_F(BillingServiceTest, ARefreshShowsLoadingUntilItsAnswerArrives) {
    signIn("eve@example.org");
    EXPECT_TRUE(waitUntil([&] { return state().hasData(); }));
    ASSERT_TRUE(*state().valueOrNull());
    // Holding the answer back for 300 ms leaves time to look at the loading state.
    addFault({{"path", "/billing/info"}, {"delayMs", 300}});

    bool done = false;
    // The coroutine reaches its captures through this lambda object, so the lambda is kept in a
    // named variable that outlives the run.
    auto refresh = [&]() -> QCoro::Task<> {
        co_await scope->notifier(billing::billingInfoProvider).refreshBillingInfo();
        done = true;
    };
    // The task runs up to its first suspension as soon as it is called, so the loading state can
    // be checked without turning the event loop.
    auto started = refresh();
    // The value from before is not shown meanwhile.
    EXPECT_TRUE(state().isLoading());
    EXPECT_FALSE(state().hasValue());
    EXPECT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(state().hasData());
}

} // namespace QV_UNIT_ID
} // namespace
