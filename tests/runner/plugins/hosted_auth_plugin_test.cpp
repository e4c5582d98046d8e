/*
 * Drives the auth client through sign-up, sign-in, token refresh, second factors and failures
 * against a test backend. Client calls go through runTask, or through failureOf when a refusal is
 * expected, while direct posts to the backend play the website, another device or the service's
 * administrator. Its control paths create and disable users and plant replies, which must be
 * planted just before the call meant to receive them. Results are checked in the client's current
 * user and events, in storedSessions and in what the backend itself reports.
 */
#include "hosted_plugins_fixture.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace channels = quorvantis::channels;
namespace engine = quorvantis::engine;
namespace framework = quorvantis::framework;
namespace runner = quorvantis::runner;
using framework::HostedUser;
using quorvantis::testing::BackendClient;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class HostedAuthPluginTest : public quorvantis::testing::HostedPluginsFixture {
protected:
    // Runs before each test body, so the tests start with an initialized client and no call of
    // their own.
    void SetUp() override { runTask(auth.initialize()); }

    // What the service's "/auth/login" hands the client: a custom token or a second-factor challenge.
    nlohmann::json login(const std::string& email, const std::string& password) {
        // The HTTP status is dropped, so callers tell the replies apart by their keys:
        // customToken, or mfaRequired with mfaPendingCredential and mfaEnrollmentId.
        return backend.post("/auth/login", {{"email", email}, {"password", password}}).body;
    }
    // The service judges the token by its own clock, so a token the client still holds as fresh
    // can be refused here.
    bool acceptedByBackend(const QString& idToken) {
        return backend.post("/auth/verify", {{"token", idToken.toStdString()}}).status == 200;
    }
    // Works for accounts without a second factor. A challenge carries no custom token, and reading
    // the missing string would throw.
    HostedUser signInThroughLogin(const std::string& email, const std::string& password) {
        return runTask(auth.signInWithCustomToken(
            QString::fromStdString(login(email, password)["customToken"].get<std::string>())));
    }
    void setDisabled(const std::string& email, bool disabled) {
        // A failed assertion returns from this helper, not from the calling test, which carries
        // on.
        ASSERT_EQ(backend.post("/control/users/disable", {{"email", email}, {"disabled", disabled}}).status,
                  200);
    }
    // The next reply of a hosted path, as the real service would give it.
    void answerNext(const std::string& method, int status, const nlohmann::json& body) {
        // The method completes the path, so "lookup" plants a reply for accounts:lookup. The body
        // is sent as dumped text because the fault holds the raw reply, and 201 confirms that it
        // was planted.
        ASSERT_EQ(
            backend
                .post("/control/faults", {{"path", "/identitytoolkit.googleapis.com/v1/accounts:" + method},
                                          {"status", status},
                                          {"body", body.dump()}})
                .status,
            201);
    }
};

TEST_F(HostedAuthPluginTest, SignUpSignInRefreshAndSignOut) {
    // Declared before the subscription so that it is destroyed after it; the callback writes to
    // this list by reference.
    QList<std::optional<HostedUser>> events;
    auto subscription = auth.userChanges([&](const std::optional<HostedUser>& user) { events.append(user); });
    // A new subscription first reports the current state. Waiting for it here fixes the signed-out
    // event as the first one, before the sign-up adds its own.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
    EXPECT_FALSE(events[0]);

    const HostedUser created = runTask(auth.createUserWithEmailAndPassword("nora@example.org", "pass-1234"));
    EXPECT_EQ(created.email, "nora@example.org");
    EXPECT_FALSE(created.emailVerified);
    runTask(auth.signOut());
    EXPECT_FALSE(runTask(auth.currentUser()));

    const auto reply = login("nora@example.org", "pass-1234");
    const HostedUser signedIn =
        runTask(auth.signInWithCustomToken(QString::fromStdString(reply["customToken"].get<std::string>())));
    // The custom token leads back to the same account, and every compared field matches what
    // sign-up returned.
    EXPECT_EQ(signedIn, created);

    const QString token = runTask(auth.idToken());
    EXPECT_TRUE(acceptedByBackend(token));
    EXPECT_EQ(runTask(auth.idToken()), token); // no refresh while the token is fresh
    const QString refreshed = runTask(auth.idToken(true));
    EXPECT_TRUE(acceptedByBackend(refreshed));

    runTask(auth.signOut());
    // Five events are the initial signed-out state, sign-up, sign-out, sign-in and sign-out. The
    // forced token refresh in between changes no user and must add none.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 5; }));
    const QList<std::optional<HostedUser>> expected = {std::nullopt, created, std::nullopt, created,
                                                       std::nullopt};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(failureOf(auth.idToken()).code(), "no-current-user");
}

TEST_F(HostedAuthPluginTest, SessionSurvivesRecreatingThePlugin) {
    const HostedUser user = runTask(auth.createUserWithEmailAndPassword("olga@example.org", "pass-1234"));
    // The old plugin is destroyed before the new one is made, so the session can come back only
    // through what was stored.
    authPlugin.reset();
    authPlugin = makeAuthPlugin();
    // Initialization itself returns the restored user; no sign-in call is made on the new plugin.
    EXPECT_EQ(runTask(auth.initialize()), user);
    EXPECT_TRUE(acceptedByBackend(runTask(auth.idToken())));
    // The session is kept by its tokens, so the password must not appear in any stored entry.
    for (const auto& bytes : *storedSessions) {
        EXPECT_FALSE(bytes.contains("pass-1234"));
    }
    runTask(auth.signOut());
    EXPECT_TRUE(storedSessions->isEmpty());
}

TEST_F(HostedAuthPluginTest, RefusalsCarryTheServiceCodeAndMessage) {
    // An account with a second factor that is not the signed-in one.
    ASSERT_EQ(
        backend
            .post("/control/users",
                  {{"email", "zoe@example.org"}, {"password", "pass-1234"}, {"phoneNumber", "+33611111111"}})
            .status,
        201);
    // Sign-up also signs the client in, which the reauthentication cases below depend on. The uid
    // serves to add a factor later and to check that the session is still this one.
    const QString paul = runTask(auth.createUserWithEmailAndPassword("paul@example.org", "pass-1234")).uid;
    const struct {
        const char* name;
        // Each task is a coroutine whose captures live in the lambda, not in the coroutine frame.
        // Keeping the lambdas in this array keeps the captures alive until the task has finished.
        // Awaiting inside a void task also lets calls with different result types share one table.
        std::function<QCoro::Task<void>()> call;
        QString code;
        QString message;
    } cases[] = {
        {"address taken",
         [&]() -> QCoro::Task<void> {
             co_await auth.createUserWithEmailAndPassword("paul@example.org", "pass-1234");
         },
         "email-already-in-use", "EMAIL_EXISTS"},
        {"weak password",
         [&]() -> QCoro::Task<void> { co_await auth.createUserWithEmailAndPassword("q@example.org", "123"); },
         "weak-password", "WEAK_PASSWORD : Password should be at least 6 characters"},
        {"wrong password",
         [&]() -> QCoro::Task<void> {
             co_await auth.reauthenticateWithPassword("paul@example.org", "wrong");
         },
         "invalid-credential", "INVALID_LOGIN_CREDENTIALS"},
        {"unknown e-mail",
         [&]() -> QCoro::Task<void> {
             co_await auth.reauthenticateWithPassword("who@example.org", "pass-1234");
         },
         "invalid-credential", "INVALID_LOGIN_CREDENTIALS"},
        {"another account's right password, answered by its second factor's challenge",
         [&]() -> QCoro::Task<void> {
             // The password is right, yet the service answers with a challenge instead of a
             // signed-in user. The mismatch must still be reported, rather than a request for the
             // other account's second factor.
             co_await auth.reauthenticateWithPassword("zoe@example.org", "pass-1234");
         },
         "user-mismatch", "The credential belongs to another user than the signed-in one."},
        {"forged custom token", [&]() -> QCoro::Task<void> { co_await auth.signInWithCustomToken("a.b.c"); },
         "invalid-custom-token", "INVALID_CUSTOM_TOKEN"},
        {"the signed-in account's right password once it has a second factor",
         [&]() -> QCoro::Task<void> {
             // Runs when the case is called, not when the table is built. The factor then stays on
             // the account, so a case placed after this one would meet it too.
             backend.server->users().addFactor(paul.toStdString(), "+33622222222", "");
             co_await auth.reauthenticateWithPassword("paul@example.org", "pass-1234");
         },
         "second-factor-required", "The account needs its second factor to sign in again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = failureOf(c.call());
        EXPECT_EQ(error.code(), c.code);
        // Service refusals keep the service's full text, such as "WEAK_PASSWORD : Password should
        // be at least 6 characters", while the mismatch and second-factor cases carry a sentence
        // instead of a service code.
        EXPECT_EQ(error.message(), c.message);
    }
    EXPECT_EQ(runTask(auth.currentUser())->uid, paul) << "no refusal changes the session";
}

TEST_F(HostedAuthPluginTest, ServiceMessagesMapByTheCodeTheyStartWith) {
    // Reauthentication needs a signed-in user, and this sign-up provides one for all the cases.
    runTask(auth.createUserWithEmailAndPassword("pia@example.org", "pass-1234"));
    // The code depends on the start of the message: "USER_DISABLED" alone and "USER_DISABLED : The
    // user account..." both give user-disabled. A service code without a mapping, such as
    // TOO_MANY_ATTEMPTS_TRY_LATER, falls back to internal-error.
    const struct {
        const char* message;
        QString code;
    } cases[] = {
        {"INVALID_LOGIN_CREDENTIALS", "invalid-credential"},
        {"USER_DISABLED", "user-disabled"},
        {"USER_DISABLED : The user account has been disabled by an administrator.", "user-disabled"},
        {"UNSUPPORTED_FIRST_FACTOR : MFA is not available for the given first factor.",
         "unsupported-first-factor"},
        // What projects without enumeration protection still send.
        {"EMAIL_NOT_FOUND", "user-not-found"},
        {"INVALID_PASSWORD : The password is invalid or the user does not have a password.",
         "wrong-password"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled.",
         "internal-error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The planted reply answers the next password check in place of the real one, so the call
        // fails although the password is right. It serves one request and is planted again for
        // each case.
        answerNext("signInWithPassword", 400,
                   {{"error", {{"code", 400}, {"message", c.message}, {"status", "INVALID_ARGUMENT"}}}});
        const auto error = failureOf(auth.reauthenticateWithPassword("pia@example.org", "pass-1234"));
        EXPECT_EQ(error.code(), c.code);
        // Mapping must not shorten the message; even under internal-error the caller can still
        // read what the service said.
        EXPECT_EQ(error.message(), c.message);
    }
}

TEST_F(HostedAuthPluginTest, AResetMailToAnUnknownAddressSucceedsAndSendsNothing) {
    // Success here means that a caller cannot learn from the reply whether an address has an
    // account.
    runTask(auth.sendPasswordResetEmail("who@example.org"));
    EXPECT_TRUE(backend.lastEmail("who@example.org").is_null());
}

TEST_F(HostedAuthPluginTest, ADisabledUserIsRefusedAtSignIn) {
    backend.post("/control/users", {{"email", "quinn@example.org"}, {"password", "pass-1234"}});
    // Taken while the account is still enabled, so that the refusal below comes from exchanging
    // the token and not from the login.
    const QString customToken =
        QString::fromStdString(login("quinn@example.org", "pass-1234")["customToken"].get<std::string>());
    setDisabled("quinn@example.org", true);
    const auto error = failureOf(auth.signInWithCustomToken(customToken));
    EXPECT_EQ(error.code(), "user-disabled");
    EXPECT_FALSE(runTask(auth.currentUser()));
    // A refused sign-in must leave nothing behind that a later start could restore.
    EXPECT_TRUE(storedSessions->isEmpty());
    setDisabled("quinn@example.org", false);
    // The same custom token works once the account is enabled again, so the refused exchange did
    // not use it up.
    EXPECT_EQ(runTask(auth.signInWithCustomToken(customToken)).email, "quinn@example.org");
}

TEST_F(HostedAuthPluginTest, ASessionWhoseUserIsDisabledLaterEndsSignedOut) {
    backend.post("/control/users",
                 {{"email", "ruth@example.org"}, {"password", "pass-1234"}, {"emailVerified", true}});
    // Four calls that reach the service in different ways; whichever one first learns that the
    // account is disabled has to end the session.
    const struct {
        const char* name;
        std::function<QCoro::Task<void>()> next;
    } cases[] = {
        {"reload",
         [&]() -> QCoro::Task<void> {
             co_await auth.reload();
         }},
        {"token refresh",
         [&]() -> QCoro::Task<void> {
             co_await auth.idToken(true);
         }},
        {"second-factor listing",
         [&]() -> QCoro::Task<void> {
             co_await auth.enrolledFactors();
         }},
        {"phone enrolment",
         [&]() -> QCoro::Task<void> {
             co_await auth.startPhoneEnrollment("+33612349999");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round left the account disabled, and the login below would fail without
        // this. In the first round it changes nothing.
        setDisabled("ruth@example.org", false);
        const HostedUser user = signInThroughLogin("ruth@example.org", "pass-1234");
        // A session begun with a custom token is refused enrolment with unsupported-first-factor.
        // Signing in again with the password leaves the disabled account as the reason for the
        // phone case to fail.
        runTask(auth.reauthenticateWithPassword("ruth@example.org", "pass-1234"));
        // A fresh list and subscription in each round keep the counts at one event for the
        // signed-in user and a second for the sign-out.
        QList<std::optional<HostedUser>> events;
        auto subscription =
            auth.userChanges([&](const std::optional<HostedUser>& changed) { events.append(changed); });
        ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
        EXPECT_EQ(events[0], user);

        setDisabled("ruth@example.org", true);
        // The caller gets the reason for the refusal, and by then the user and the stored session
        // are already gone. The event may arrive later, hence the wait below.
        EXPECT_EQ(failureOf(c.next()).code(), "user-disabled");
        EXPECT_FALSE(runTask(auth.currentUser()));
        EXPECT_TRUE(storedSessions->isEmpty());
        ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));
        EXPECT_FALSE(events[1]);
    }
}

TEST_F(HostedAuthPluginTest, ExpiredIdTokenIsRefreshedAndARevokedSessionSignsOut) {
    // Creates the account on the backend directly, leaving the client signed out until the custom
    // token is used.
    const nlohmann::json other = backend.signUp("rita@example.org", "pass-1234");
    const auto reply = login("rita@example.org", "pass-1234");
    runTask(auth.signInWithCustomToken(QString::fromStdString(reply["customToken"].get<std::string>())));
    const QString stale = runTask(auth.idToken());

    // The service's clock moves past the token's hour; the plugin's does not, so only the refusal tells.
    backend.server->clock().advance(3601);
    // The token lives 3600 seconds, so an advance of 3601 puts the service one second past its
    // end.
    EXPECT_FALSE(acceptedByBackend(stale));
    // Succeeds because the client takes the refusal of its token as a cue to refresh it and repeat
    // the request. The new token checked below shows that a refresh took place.
    EXPECT_EQ(runTask(auth.reload()).email, "rita@example.org");
    const QString fresh = runTask(auth.idToken());
    EXPECT_NE(fresh, stale);
    EXPECT_TRUE(acceptedByBackend(fresh));

    // A password change elsewhere revokes this session's refresh token.
    const auto again = backend.post(BackendClient::accounts("signInWithPassword"),
                                    {{"email", "rita@example.org"}, {"password", "pass-1234"}});
    // Puts the password change a second after the sign-ins, so that the earlier sessions are
    // strictly older than it.
    backend.server->clock().advance(1);
    ASSERT_EQ(backend
                  .post(BackendClient::accounts("update"),
                        {{"idToken", again.body["idToken"]}, {"password", "new-pass-1"}})
                  .status,
              200);
    // The refresh is forced because the client would otherwise return the token it still holds as
    // fresh and never hear of the revocation.
    EXPECT_EQ(failureOf(auth.idToken(true)).code(), "user-token-expired");
    EXPECT_FALSE(runTask(auth.currentUser()));
    EXPECT_TRUE(storedSessions->isEmpty());
    (void)other;
}

TEST_F(HostedAuthPluginTest, VerificationAndResetEmailsAreDelivered) {
    runTask(auth.createUserWithEmailAndPassword("sam@example.org", "pass-1234"));
    // The settings must reach the service under its own field names: the first value as
    // continueUrl, then the iOS bundle, the Android package and its minimum version, and the two
    // flags.
    const framework::ActionCodeSettings settings{"https://app.quorvantis.example/auth/verify-email",
                                                 "com.quorvantis.quorvantis",
                                                 "com.quorvantis.quorvantis",
                                                 "1",
                                                 true,
                                                 true};
    runTask(auth.sendEmailVerification(settings));
    const auto mail = backend.lastEmail("sam@example.org")["content"];
    EXPECT_EQ(mail["requestType"], "VERIFY_EMAIL");
    EXPECT_EQ(mail["actionCodeSettings"],
              (nlohmann::json{{"continueUrl", "https://app.quorvantis.example/auth/verify-email"},
                              {"canHandleCodeInApp", true},
                              {"androidPackageName", "com.quorvantis.quorvantis"},
                              {"androidInstallApp", true},
                              {"androidMinimumVersion", "1"},
                              {"iOSBundleId", "com.quorvantis.quorvantis"}}));
    // Sending the mail verifies nothing by itself; the address stays unverified until the code in
    // it is applied.
    EXPECT_FALSE(runTask(auth.reload()).emailVerified);
    // Following the link applies the code.
    ASSERT_EQ(backend.post(BackendClient::accounts("update"), {{"oobCode", mail["oobCode"]}}).status, 200);
    // The code was applied outside the client, which learns of it by reloading the user.
    EXPECT_TRUE(runTask(auth.reload()).emailVerified);

    runTask(auth.sendPasswordResetEmail("sam@example.org"));
    EXPECT_EQ(backend.lastEmail("sam@example.org")["content"]["requestType"], "PASSWORD_RESET");
}

TEST_F(HostedAuthPluginTest, PhoneEnrolmentThenTheLoginChallenge) {
    // The uid in this reply is compared at the end with the user who comes out of the
    // second-factor sign-in.
    const auto created =
        backend.post("/control/users",
                     {{"email", "tina@example.org"}, {"password", "pass-1234"}, {"emailVerified", true}});
    signInThroughLogin("tina@example.org", "pass-1234");
    EXPECT_TRUE(runTask(auth.enrolledFactors()).isEmpty());

    // A session begun with a custom token may not enrol; signing in again with the password lets it.
    const auto refused = failureOf(auth.startPhoneEnrollment("+33612340000"));
    EXPECT_EQ(refused.code(), "unsupported-first-factor");
    EXPECT_TRUE(refused.message().startsWith("UNSUPPORTED_FIRST_FACTOR")) << refused.message().toStdString();
    // The refusal came before any message was sent, so no code is waiting for this number.
    EXPECT_TRUE(backend.lastSmsCode("+33612340000").empty());
    runTask(auth.reauthenticateWithPassword("tina@example.org", "pass-1234"));

    // A number without a plus sign and country code is refused even though the session may now
    // enrol.
    EXPECT_EQ(failureOf(auth.startPhoneEnrollment("0612")).code(), "invalid-phone-number");
    const QString verificationId = runTask(auth.startPhoneEnrollment("+33612340000"));
    const QString code = QString::fromStdString(backend.lastSmsCode("+33612340000"));
    ASSERT_EQ(code.size(), 6);
    // The wrong code is "000000" unless that happens to be the real one, in which case "111111" is
    // used, so the attempt can never succeed by chance.
    EXPECT_EQ(
        failureOf(auth.finishPhoneEnrollment(verificationId, code == "000000" ? "111111" : "000000")).code(),
        "invalid-verification-code");
    // Uses the same verification id as the failed attempt: a mistyped code does not force the user
    // to ask for another message.
    runTask(auth.finishPhoneEnrollment(verificationId, code, "Portable"));
    const auto factors = runTask(auth.enrolledFactors());
    ASSERT_EQ(factors.size(), 1);
    EXPECT_EQ(factors[0].factorId, "phone");
    EXPECT_EQ(factors[0].displayName, "Portable");
    // The factor as the service's own lookup describes it.
    const auto given =
        backend.post(BackendClient::accounts("lookup"), {{"idToken", runTask(auth.idToken()).toStdString()}})
            .body["users"][0]["mfaInfo"][0];
    EXPECT_EQ(factors[0].uid.toStdString(), given["mfaEnrollmentId"]);
    // Compared with what the service reports rather than with the number enrolled above, since the
    // service may mask it, as in "+*******5678" in the next test.
    EXPECT_EQ(factors[0].phoneNumber.toStdString(), given["phoneInfo"]);
    // Stops the test here if the time is missing, because the next check dereferences it.
    ASSERT_TRUE(factors[0].enrolledAt);
    EXPECT_EQ(*factors[0].enrolledAt,
              QDateTime::fromString(QString::fromStdString(given["enrolledAt"].get<std::string>()),
                                    Qt::ISODateWithMs));
    runTask(auth.signOut());

    // The same login that gave a custom token before enrolment now gives a challenge, and the
    // client stays signed out until the code is verified.
    const auto challenge = login("tina@example.org", "pass-1234");
    ASSERT_EQ(challenge["mfaRequired"], true);
    // The pending credential and the enrolment id from the challenge tie this message to the
    // enrolled factor; the code is then read from the number enrolled above.
    const auto sent = backend.post("/auth/request-sms", {{"type", "login"},
                                                         {"mfaSession", challenge["mfaPendingCredential"]},
                                                         {"mfaEnrollmentId", challenge["mfaEnrollmentId"]},
                                                         {"phoneNumber", ""}});
    ASSERT_EQ(sent.status, 200);
    const auto verified =
        backend.post("/auth/verify-sms", {{"mfaPendingCredential", challenge["mfaPendingCredential"]},
                                          {"verificationId", sent.body["verificationId"]},
                                          {"smsCode", backend.lastSmsCode("+33612340000")}});
    ASSERT_EQ(verified.status, 200);
    // The verified challenge yields an ordinary custom token, so the client finishes with the same
    // call as a login without a second factor.
    const HostedUser user = runTask(
        auth.signInWithCustomToken(QString::fromStdString(verified.body["customToken"].get<std::string>())));
    EXPECT_EQ(user.uid.toStdString(), created.body["uid"]);
}

TEST_F(HostedAuthPluginTest, FactorsAreReadInEveryFormTheServiceWrites) {
    backend.post("/control/users", {{"email", "sara@example.org"}, {"password", "pass-1234"}});
    signInThroughLogin("sara@example.org", "pass-1234");
    // The expected times are UTC milliseconds. The fraction .123456 is cut to 123, and 04:56:13.5
    // at +01:00 is 03:56:13.5 UTC, ending in 3500. Plain seconds are multiplied by 1000, so
    // 1797393373 becomes 1797393373000. A case without an expected time must come back with none.
    const struct {
        const char* name;
        nlohmann::json enrolledAt;
        std::optional<qint64> msSinceEpoch;
        std::string phoneInfo;
    } cases[] = {
        {"RFC 3339 with microseconds", "2026-12-16T03:56:13.123456Z", 1797393373123, "+33612345678"},
        {"RFC 3339 with milliseconds", "2026-12-16T03:56:13.120Z", 1797393373120, "+33612345678"},
        {"RFC 3339 without fraction", "2026-12-16T03:56:13Z", 1797393373000, "+*******5678"},
        {"RFC 3339 with an offset", "2026-12-16T04:56:13.5+01:00", 1797393373500, "+4915112345678"},
        {"whole seconds, the local backend's earlier form", "1797393373", 1797393373000, "+33612345678"},
        {"absent", nullptr, std::nullopt, "+33612345678"},
        {"unreadable", "16/12/2026", std::nullopt, "+33612345678"},
    };
    nlohmann::json mfaInfo = nlohmann::json::array();
    for (const auto& c : cases) {
        // The case name doubles as the factor's uid, so the checks below also show that the order
        // of the reply is kept.
        nlohmann::json entry = {{"mfaEnrollmentId", c.name}, {"displayName", ""}, {"phoneInfo", c.phoneInfo}};
        // For the absent case the key is left out altogether instead of being written as null.
        if (!c.enrolledAt.is_null()) {
            entry["enrolledAt"] = c.enrolledAt;
        }
        mfaInfo.push_back(entry);
    }
    // Planted after the sign-in, so that no lookup made there can use it up. One reply carries all
    // the entries, which lets good and bad times stand side by side in a single list.
    answerNext("lookup", 200, {{"users", {{{"localId", "any"}, {"mfaInfo", mfaInfo}}}}});
    const auto factors = runTask(auth.enrolledFactors());
    // A missing or unreadable time costs a factor its date, not its place in the list. Stopping on
    // a wrong size also protects the indexing below.
    ASSERT_EQ(factors.size(), int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(factors[i].uid, c.name);
        EXPECT_EQ(factors[i].phoneNumber.toStdString(), c.phoneInfo);
        if (c.msSinceEpoch) {
            ASSERT_TRUE(factors[i].enrolledAt);
            EXPECT_EQ(factors[i].enrolledAt->toMSecsSinceEpoch(), *c.msSinceEpoch);
            // Even a time written with an offset comes back in UTC.
            EXPECT_EQ(factors[i].enrolledAt->timeSpec(), Qt::UTC);
        } else {
            EXPECT_FALSE(factors[i].enrolledAt);
        }
    }
}

TEST_F(HostedAuthPluginTest, FaultsBecomeClearErrorsNotCrashes) {
    const std::string signUp = "/identitytoolkit.googleapis.com/v1/accounts:signUp";
    // The largest lifetime, 9223372036854775807 seconds, still fits 64 bits, but a thousand times
    // that does not, so it must be refused before it is converted. The form "1e300" is refused as
    // well. An empty message means that the text is not checked, as for the dropped connection.
    const struct {
        const char* name;
        nlohmann::json fault;
        QString code;
        QString message;
    } cases[] = {
        {"server error", {{"path", signUp}, {"status", 500}}, "internal-error", "INJECTED_FAULT"},
        {"malformed body",
         {{"path", signUp}, {"malformed", true}},
         "internal-error",
         "Malformed reply from the authentication service."},
        {"dropped connection", {{"path", signUp}, {"drop", true}}, "network-request-failed", {}},
        {"a lifetime whose milliseconds overflow",
         {{"path", signUp},
          {"status", 200},
          {"body",
           R"({"localId":"u","idToken":"a.b.c","refreshToken":"r","expiresIn":"9223372036854775807"})"}},
         "internal-error",
         "Malformed reply from the authentication service."},
        {"a lifetime in exponent form",
         {{"path", signUp},
          {"status", 200},
          {"body", R"({"localId":"u","idToken":"a.b.c","refreshToken":"r","expiresIn":"1e300"})"}},
         "internal-error",
         "Malformed reply from the authentication service."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(backend.post("/control/faults", c.fault).status, 201);
        const auto error = failureOf(auth.createUserWithEmailAndPassword("uma@example.org", "pass-1234"));
        EXPECT_EQ(error.code(), c.code);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error.message(), c.message);
        }
        // A reply with usable tokens but a bad lifetime must not leave a half-made session.
        EXPECT_FALSE(runTask(auth.currentUser()));
    }
    // The address was used in every round above. Success now shows that no failed attempt created
    // the account, which would have given email-already-in-use.
    EXPECT_EQ(runTask(auth.createUserWithEmailAndPassword("uma@example.org", "pass-1234")).email,
              "uma@example.org");

    // The sign-up before this left a real session, so the fault meets a token refresh this time.
    ASSERT_EQ(backend
                  .post("/control/faults",
                        {{"path", "/securetoken.googleapis.com/v1/token"},
                         {"status", 200},
                         {"body",
                          R"({"id_token":"a.b.c","refresh_token":"r","expires_in":"9223372036854775807"})"}})
                  .status,
              201);
    const auto refresh = failureOf(auth.idToken(true));
    EXPECT_EQ(refresh.code(), "internal-error");
    EXPECT_EQ(refresh.message(), "Malformed reply from the token service.");
    // The failed refresh neither ended the session nor replaced its refresh token with the "r"
    // from the bad reply; otherwise this second attempt could not succeed.
    EXPECT_TRUE(acceptedByBackend(runTask(auth.idToken(true))));
}

TEST_F(HostedAuthPluginTest, CoreChecksTheOptions) {
    framework::HostedCore core(module);
    const auto complete = runTask(core.initializeApp(framework::HostedBackendOptions::defaults()));
    EXPECT_EQ(complete.identityToolkitUrl, "https://identitytoolkit.googleapis.com");
    EXPECT_EQ(complete.appCheckUrl, "https://firebaseappcheck.googleapis.com");
    EXPECT_EQ(runTask(core.initializeApp(options)).secureTokenUrl, options.secureTokenUrl);

    // Each copy differs in one field from options that were just accepted, so a refusal has a
    // single cause: plain http to a remote host, or a missing key.
    auto plainRemote = options;
    plainRemote.identityToolkitUrl = "http://auth.quorvantis.example";
    auto noKey = options;
    noKey.apiKey.clear();
    for (const auto& refused : {plainRemote, noKey}) {
        EXPECT_EQ(failureOf(core.initializeApp(refused)).code(), "invalid-options");
    }
}

} // namespace QV_UNIT_ID
} // namespace
