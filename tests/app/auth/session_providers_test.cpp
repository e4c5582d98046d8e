#include "auth_scope_fixture.h"

namespace auth = quorvantis::auth;
namespace framework = quorvantis::framework;
namespace state = quorvantis::framework::state;
using framework::HostedUser;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

using SignedInUser = std::optional<HostedUser>;

class SessionProvidersTest : public quorvantis::testing::AuthScopeFixture {
protected:
    // Holds the subscriptions for the length of the test; a discarded handle could end the
    // listening.
    std::vector<state::ProviderSubscription> subscriptions;

    // Keeps the stream followed, as the start-screen gate does.
    void follow() {
        subscriptions.push_back(scope->listen(auth::authStateProvider, [](const auto*, const auto&) {}));
    }
    // The signed-in user once the stream's latest event holds it.
    bool streamShows(const SignedInUser& expected) {
        return waitUntil([&] {
            const auto& value = scope->read(auth::authStateProvider);
            // hasData() comes first so that a stream still loading is not taken for one that
            // reports nobody, which is a value holding nullopt.
            return value.hasData() && *value.valueOrNull() == expected;
        });
    }
    // Runs the event loop until the query settles and throws the provider's error if it failed.
    bool mfaEnrolled() { return runTask(state::settledValue(*scope, auth::mfaEnrolledProvider)); }
    // Enrols a phone factor for the signed-in user, as the enrolment screen would: after signing in again
    // with the password, since a session begun with a custom token may not enrol.
    void enrolPhone(const std::string& phone, const QString& password) {
        runTask(auth.reauthenticateWithPassword(runTask(auth.currentUser())->email, password));
        const QString verificationId = runTask(auth.startPhoneEnrollment(QString::fromStdString(phone)));
        runTask(
            auth.finishPhoneEnrollment(verificationId, QString::fromStdString(backend.lastSmsCode(phone))));
    }
};

TEST_F(SessionProvidersTest, StartWithNobodySignedInClearsAStaleTokenAndLocksTheSession) {
    // Put in place before anything listens, as if an earlier run had left it.
    box.put("firebase_jwt", "stale-token");
    follow();
    ASSERT_TRUE(streamShows(std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !cachedToken(); }));
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_FALSE(mfaEnrolled());
    EXPECT_EQ(scope->read(auth::pendingMfaPhoneProvider), std::nullopt);
}

TEST_F(SessionProvidersTest, AUserFromAnEarlierRunIsSignedInLockedAndHasTheTokenCached) {
    createUser("jo@example.org", "pass-1234");
    // Signed in before follow(), so the providers meet a user who is already there, and the
    // session must stay locked.
    const HostedUser user = signInDirectly("jo@example.org", "pass-1234");
    follow();
    ASSERT_TRUE(streamShows(user));
    ASSERT_TRUE(waitUntil([&] { return cachedToken().has_value(); }));
    EXPECT_EQ(*cachedToken(), runTask(auth.idToken()));
    EXPECT_FALSE(sessionUnlocked());
}

TEST_F(SessionProvidersTest, SignInAndSignOutWriteAndDeleteTheCachedToken) {
    createUser("kim@example.org", "pass-1234");
    follow();
    ASSERT_TRUE(streamShows(std::nullopt));
    const HostedUser user = signInDirectly("kim@example.org", "pass-1234");
    ASSERT_TRUE(streamShows(user));
    // Waits for the very token auth gives out, not just for some token to be present.
    ASSERT_TRUE(waitUntil([&] { return cachedToken() == runTask(auth.idToken()); }));
    EXPECT_FALSE(mfaEnrolled());

    runTask(auth.signOut());
    ASSERT_TRUE(streamShows(std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !cachedToken(); }));
    EXPECT_FALSE(mfaEnrolled());
}

TEST_F(SessionProvidersTest, SecondFactorIsSeenAfterEnrolmentOnceTheQueryIsRecomputed) {
    // Enrolment needs a verified address.
    backend.post("/control/users",
                 {{"email", "lou@example.org"}, {"password", "pass-1234"}, {"emailVerified", true}});
    follow();
    const HostedUser user = signInDirectly("lou@example.org", "pass-1234");
    ASSERT_TRUE(streamShows(user));
    EXPECT_FALSE(mfaEnrolled());
    enrolPhone("+33611112222", "pass-1234");
    EXPECT_FALSE(mfaEnrolled()); // the value stays until the enrolment screen invalidates it
    // Makes the next read ask the service again, and that is when the new factor shows.
    scope->invalidate(auth::mfaEnrolledProvider);
    EXPECT_TRUE(mfaEnrolled());

    runTask(auth.signOut());
    ASSERT_TRUE(streamShows(std::nullopt));
    // With nobody signed in the answer is false, even though the account keeps its factor.
    EXPECT_FALSE(mfaEnrolled());
}

// Before the stream's first event nobody knows who is signed in: a user from an earlier run with a
// second factor must never be seen, even for a moment, as one without (the gate would show enrolment).
TEST_F(SessionProvidersTest, SecondFactorStaysLoadingUntilTheSignedInUserIsKnown) {
    backend.post("/control/users",
                 {{"email", "ana@example.org"}, {"password", "pass-1234"}, {"emailVerified", true}});
    // Neither follow() nor a provider read comes before the listen below, so the stream has had no
    // event when the query is first built.
    signInDirectly("ana@example.org", "pass-1234");
    enrolPhone("+33633334444", "pass-1234");

    std::vector<state::AsyncValue<bool>> seen;
    // The final true delivers the current value at once, which is why seen can be checked straight
    // after and its front must be loading.
    subscriptions.push_back(scope->listen(
        auth::mfaEnrolledProvider, [&](const auto*, const auto& next) { seen.push_back(next); }, true));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(scope->read(auth::authStateProvider).isLoading());
    EXPECT_TRUE(seen.front().isLoading());
    ASSERT_TRUE(waitUntil([&] { return seen.back().hasData(); }));
    EXPECT_TRUE(*seen.back().valueOrNull());
    // Looks through the whole history, since a false that was soon replaced would not show in the
    // last value.
    for (const auto& value : seen) {
        EXPECT_FALSE(value.hasData() && !*value.valueOrNull()) << "false was seen before the user was known";
    }
}

TEST_F(SessionProvidersTest, AFailedFactorQueryIsTheProvidersError) {
    createUser("max@example.org", "pass-1234");
    follow();
    const HostedUser user = signInDirectly("max@example.org", "pass-1234");
    ASSERT_TRUE(streamShows(user));
    // Added once the user is signed in, so it meets the factor query and not the sign-in.
    addFault({{"path", "/identitytoolkit.googleapis.com/v1/accounts:lookup"}, {"status", 500}, {"count", 4}});
    scope->invalidate(auth::mfaEnrolledProvider);
    EXPECT_THROW(mfaEnrolled(), framework::HostedServiceError);
    EXPECT_TRUE(scope->read(auth::mfaEnrolledProvider).hasError());
}

TEST_F(SessionProvidersTest, AnAccountDisabledDuringTheSessionIsSignedOutAtTheNextReload) {
    createUser("ned@example.org", "pass-1234");
    follow();
    const HostedUser user = signInDirectly("ned@example.org", "pass-1234");
    ASSERT_TRUE(streamShows(user));
    ASSERT_TRUE(waitUntil([&] { return cachedToken().has_value(); }));

    ASSERT_EQ(backend.post("/control/users/disable", {{"email", "ned@example.org"}}).status, 200);
    // The gate's next check reloads the user, which the service refuses: the session ends.
    scope->invalidate(auth::mfaEnrolledProvider);
    // Polled rather than read once: the query gives false as soon as nobody is signed in, which
    // takes the refused reload and the end of the session.
    EXPECT_TRUE(waitUntil([&] {
        const auto& enrolled = scope->read(auth::mfaEnrolledProvider);
        return enrolled.hasData() && !*enrolled.valueOrNull();
    }));
    EXPECT_TRUE(streamShows(std::nullopt));
    EXPECT_TRUE(waitUntil([&] { return !cachedToken(); }));
    // The stored session must go too, or the next start would bring the disabled account back.
    EXPECT_TRUE(storedSessions->isEmpty());
}

TEST_F(SessionProvidersTest, PendingPhoneIsReplacedDirectlyAndKept) {
    // Written twice with no reset between, and read without a subscription: the second number has
    // to replace the first and stay.
    scope->notifier(auth::pendingMfaPhoneProvider).setState(QStringLiteral("+33600000001"));
    scope->notifier(auth::pendingMfaPhoneProvider).setState(QStringLiteral("+4915100000002"));
    EXPECT_EQ(scope->read(auth::pendingMfaPhoneProvider), "+4915100000002");
}

} // namespace QV_UNIT_ID
} // namespace
