/*
 * Exercises the repository directly over the hosted authentication and a local backend, with no
 * controller in between. An e-mail sign-in posts the pair to /auth/login and acts on the reply: a
 * custom token signs the user in, while a challenge, a refusal or an unreadable reply becomes a
 * failure value. After a sign-in or sign-up the ID token is relayed to /auth/verify in the
 * background, so tests wait for the relay's log line or request before checking it. Failures of
 * sign-in, sign-up and reset come back inside the result, but a failed sign-out throws.
 */
#include "auth_backend_fixture.h"
#include "auth_repository.h"

#include <QRegularExpression>
#include <functional>
#include <memory>

namespace auth = quorvantis::auth;
namespace framework = quorvantis::framework;
using auth::AuthFailure;
using auth::AuthRepository;
using auth::SignInResult;
using framework::HostedUser;
using quorvantis::testing::FixedAppCheckToken;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Gives a failed expectation a readable text for either side of the result, such as "user abc" or
// "failure: " and the message.
std::string describe(const SignInResult& result) {
    return result
        .fold([](const AuthFailure& failure) { return "failure: " + failure.message; },
              [](const HostedUser& user) { return "user " + user.uid; })
        .toStdString();
}

class AuthRepositoryTest : public quorvantis::testing::AuthBackendFixture {
protected:
    // As a member of the derived fixture it is destroyed before the base fixture's members, from
    // which it was built.
    std::unique_ptr<AuthRepository> repository;

    void SetUp() override {
        // Has to come first: the repository is built from the authentication, the backend access
        // and the origin that the base fixture prepares.
        AuthBackendFixture::SetUp();
        repository =
            std::make_unique<AuthRepository>(auth, backendAccess, origin, localisation, captureLog());
    }

    // The wrong side fails the test without ending it; the caller then goes on with an empty
    // AuthFailure, so further mismatches may follow from the first one.
    AuthFailure failureOf(const SignInResult& result) {
        EXPECT_FALSE(result.isRight());
        return result.fold([](const AuthFailure& failure) { return failure; },
                           [](const HostedUser&) { return AuthFailure(); });
    }
    HostedUser userOf(const SignInResult& result) {
        EXPECT_TRUE(result.isRight()) << describe(result);
        return result.fold([](const AuthFailure&) { return HostedUser(); },
                           [](const HostedUser& user) { return user; });
    }
    bool signedIn() { return runTask(auth.currentUser()).has_value(); }
    std::vector<quorvantis::backend::RequestLog::Entry> received(const std::string& path) {
        return backend.server->requests().to(path);
    }
    // The custom token the stand-in would hand this user, for replies the tests shape themselves.
    std::string customTokenFor(const std::string& email, const std::string& password) {
        // Uses /auth/login itself, so it must run before a fault is set on that path; otherwise
        // the fault would answer this call.
        return backend.post("/auth/login", {{"email", email}, {"password", password}}).body["customToken"];
    }
};

TEST_F(AuthRepositoryTest, SignInWithoutSecondFactorUsesTheCustomTokenAndRelaysTheSession) {
    const std::string uid = createUser("ana@example.org", "pass-1234");
    const HostedUser user =
        userOf(runTask(repository->signInWithEmailAndPassword("ana@example.org", "pass-1234")));
    EXPECT_EQ(user.uid.toStdString(), uid);
    EXPECT_TRUE(signedIn());

    const auto login = received("/auth/login");
    ASSERT_EQ(login.size(), 1U);
    EXPECT_EQ(login[0].header("Content-Type"), "application/json");
    EXPECT_EQ(login[0].header("X-App-Platform"), "linux");
    EXPECT_EQ(login[0].header("X-Firebase-AppCheck"), FixedAppCheckToken::kToken);
    // The login comes before there is a session, so it identifies the app by its platform and App
    // Check headers and carries no Authorization.
    EXPECT_FALSE(login[0].hasHeader("Authorization"));
    // The request log keeps a fingerprint in place of the password, so the expected body has to be
    // built with the same function.
    EXPECT_EQ(nlohmann::json::parse(login[0].body),
              nlohmann::json({{"email", "ana@example.org"},
                              {"password", quorvantis::backend::RequestLog::fingerprint("pass-1234")}}));

    // The relay goes on after the sign-in's task has finished. Its last line shows that the
    // request was answered and that the log is complete; without the wait, the request list could
    // be empty and the log comparison too short.
    ASSERT_TRUE(waitUntil(
        [&] { return loggedStartingWith("[RELAY] _relaySessionToBackend: Réponse HTTP obtenue."); }));
    const auto verify = received("/auth/verify");
    ASSERT_EQ(verify.size(), 1U);
    const QString idToken = runTask(auth.idToken());
    EXPECT_EQ(nlohmann::json::parse(verify[0].body), nlohmann::json({{"token", idToken.toStdString()}}));
    EXPECT_FALSE(verify[0].hasHeader("Authorization"));
    EXPECT_FALSE(verify[0].hasHeader("X-App-Platform"));
    EXPECT_EQ(verify[0].header("X-Firebase-AppCheck"), FixedAppCheckToken::kToken);
    // The token belongs in the body alone. Going through all the headers also finds it under a
    // name nobody thought of.
    for (const auto& [name, value] : verify[0].headers) {
        EXPECT_EQ(value.find(idToken.toStdString()), std::string::npos) << name;
    }

    const QStringList expected = {
        "[REPO] signInWithEmailAndPassword: Début. email renseigné=true",
        "[REPO] signInWithEmailAndPassword: Appel backend /auth/login.",
        "[REPO] signInWithEmailAndPassword: Réponse backend obtenue: Status=200",
        "[REPO] signInWithEmailAndPassword: Succès sans MFA. Connexion via Custom Token.",
        "[RELAY] _relaySessionToBackend: Début. UID=" + user.uid,
        "[RELAY] _relaySessionToBackend: ID token Firebase obtenu.",
        "[RELAY] _relaySessionToBackend: App Check token obtenu=true.",
        "[RELAY] _relaySessionToBackend: URL backend=" + origin + ". Envoi requête HTTP.",
        "[RELAY] _relaySessionToBackend: Réponse HTTP obtenue. Status=200",
    };
    // Compares the whole log, so a missing, extra or reordered line fails, including a relay that
    // starts before the sign-in step is logged.
    EXPECT_EQ(logLines, expected);
    for (const QString& line : logLines) {
        EXPECT_FALSE(line.contains("pass-1234")) << line.toStdString();
        EXPECT_FALSE(line.contains(idToken)) << line.toStdString();
        // Catches a doubled slash where the origin and the path are joined.
        EXPECT_FALSE(line.contains("//auth")) << line.toStdString();
    }
}

TEST_F(AuthRepositoryTest, SecondFactorChallengeCarriesItsFieldsAndSignsNobodyIn) {
    const std::string uid = createUser("ben@example.org", "pass-1234", "+33612345678");
    const AuthFailure failure =
        failureOf(runTask(repository->signInWithEmailAndPassword("ben@example.org", "pass-1234")));
    EXPECT_TRUE(failure.isRestMfa);
    EXPECT_EQ(failure.message, localisation.tr("ui.auth_repository.multi_factor_authentication_required"));
    EXPECT_EQ(failure.email, "ben@example.org");
    EXPECT_EQ(failure.password, "pass-1234");
    // Fatal, because the three optionals are dereferenced below.
    ASSERT_TRUE(failure.mfaPendingCredential && failure.mfaEnrollmentId && failure.phoneNumber);
    EXPECT_FALSE(failure.mfaPendingCredential->isEmpty());
    // A second login made directly gives the reference values. The enrolment id and the phone
    // number must equal them, while the pending credential is only checked for being there.
    const auto direct =
        backend.post("/auth/login", {{"email", "ben@example.org"}, {"password", "pass-1234"}}).body;
    EXPECT_EQ(failure.mfaEnrollmentId->toStdString(), direct["mfaEnrollmentId"]);
    EXPECT_EQ(failure.phoneNumber->toStdString(), direct["phoneNumber"]);
    EXPECT_TRUE(logged("[REPO] signInWithEmailAndPassword: MFA requis (REST)."));
    // A challenge opens no session, so there is nothing to relay either.
    EXPECT_FALSE(signedIn());
    EXPECT_TRUE(received("/auth/verify").empty());
}

TEST_F(AuthRepositoryTest, RefusalsAndOddRepliesBecomeFailuresWithTheRightMessage) {
    createUser("cleo@example.org", "pass-1234");
    // Finds the fixed start of the message by putting a marker in place of the error and cutting
    // there. With a text like "Error: {e}", tr() would give "Error: §" and section() would leave
    // "Error: ".
    const QString unexpectedPrefix =
        localisation.tr("ui.auth_repository.an_unexpected_error_occurred", {{"e", "§"}}).section("§", 0, 0);
    struct Case {
        const char* name;
        QString email;
        QString password;
        // A function and not a ready value, so that the rows which need a custom token ask for it
        // only when their turn comes.
        std::function<nlohmann::json()> fault; // null: the stand-in's own reply
        std::function<bool(const SignInResult&)> expected;
    };
    // Builds a checker for one exact text. The text is captured by value because the parameter is
    // gone when the checker runs. The failure must also carry none of the challenge's fields, so a
    // plain refusal cannot pass for a second-factor request.
    const auto message = [this](QString text) {
        return [this, text](const SignInResult& result) {
            const AuthFailure failure = failureOf(result);
            return failure.message == text && !failure.isRestMfa && !failure.email &&
                   !failure.mfaPendingCredential;
        };
    };
    // The error's own words depend on the cause, so only the fixed start is compared, and the size
    // check requires that something follows it.
    const auto unexpectedError = [this, unexpectedPrefix](const SignInResult& result) {
        const AuthFailure failure = failureOf(result);
        return failure.message.startsWith(unexpectedPrefix) &&
               failure.message.size() > unexpectedPrefix.size() && !failure.isRestMfa;
    };
    const auto signedInAs = [](const SignInResult& result) {
        return result.isRight();
    };
    const Case cases[] = {
        {"wrong password", "cleo@example.org", "wrong", nullptr,
         message("E-mail ou mot de passe incorrect.")},
        {"empty e-mail", "", "pass-1234", nullptr, message("E-mail ou mot de passe incorrect.")},
        {"refusal without error text", "cleo@example.org", "pass-1234",
         [] {
             // The reply is readable JSON but offers no message, so the user gets the localised
             // default and not the text for unexpected errors.
             return nlohmann::json{{"status", 403}, {"body", "{}"}};
         },
         message(localisation.tr("ui.auth_repository.echec_de_connexion"))},
        {"HTML error page", "cleo@example.org", "pass-1234",
         [] {
             // Unlike the empty object above, this body cannot be read as JSON at all, which
             // counts as an unexpected error.
             return nlohmann::json{{"status", 500},
                                   {"body", "<html><body>Internal error</body></html>"},
                                   {"contentType", "text/html"}};
         },
         unexpectedError},
        {"error that is not a text", "cleo@example.org", "pass-1234",
         [] {
             return nlohmann::json{{"status", 400}, {"body", R"({"error":{"code":400}})"}};
         },
         unexpectedError},
        {"200 without customToken", "cleo@example.org", "pass-1234",
         [] {
             // Status 200 is not enough: without a customToken there is nothing to sign in with.
             return nlohmann::json{{"status", 200}, {"body", R"({"ok":true})"}};
         },
         unexpectedError},
        {"200 that is not JSON", "cleo@example.org", "pass-1234",
         [] {
             return nlohmann::json{{"malformed", true}};
         },
         unexpectedError},
        {"mfaRequired as the text true is no challenge", "cleo@example.org", "pass-1234",
         [this] {
             // Only the boolean true makes a challenge. Here the text "true" stands beside a
             // pending credential, yet the custom token is used and the user is signed in.
             const nlohmann::json body = {{"mfaRequired", "true"},
                                          {"mfaPendingCredential", "p"},
                                          {"customToken", customTokenFor("cleo@example.org", "pass-1234")}};
             return nlohmann::json{{"status", 200}, {"body", body.dump()}};
         },
         signedInAs},
        {"mfaRequired false with a token", "cleo@example.org", "pass-1234",
         [this] {
             const nlohmann::json body = {{"mfaRequired", false},
                                          {"customToken", customTokenFor("cleo@example.org", "pass-1234")}};
             return nlohmann::json{{"status", 200}, {"body", body.dump()}};
         },
         signedInAs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, because first() below must find this row's opening line and not
        // that of an earlier one.
        logLines.clear();
        if (c.fault) {
            // The fault is built in full before it is installed, since building it may itself log
            // in through /auth/login.
            nlohmann::json fault = c.fault();
            fault["path"] = "/auth/login";
            addFault(fault);
        }
        const SignInResult result = runTask(repository->signInWithEmailAndPassword(c.email, c.password));
        EXPECT_TRUE(c.expected(result)) << describe(result);
        // Result and session must agree both ways: no failure may leave a session behind, and no
        // success may come without one.
        EXPECT_EQ(signedIn(), result.isRight());
        ASSERT_FALSE(logLines.isEmpty());
        EXPECT_EQ(logLines.first(),
                  QStringLiteral("[REPO] signInWithEmailAndPassword: Début. email renseigné=") +
                      (c.email.isEmpty() ? "false" : "true"));
        // Unexpected errors are logged under another prefix, so only plain refusals are held to
        // this line. The order of the conditions matters: unexpectedError calls failureOf, which
        // would fail the test for a successful result.
        if (!result.isRight() && !unexpectedError(result)) {
            EXPECT_TRUE(
                logged("[REPO] signInWithEmailAndPassword: Échec backend: " + failureOf(result).message));
        }
        if (result.isRight()) {
            // The next row must start with nobody signed in, or its check on signedIn() would see
            // this row's session.
            runTask(repository->signOut());
        }
    }
}

TEST_F(AuthRepositoryTest, AnUnexpectedFailureIsLoggedWithItsStackTrace) {
    createUser("dan@example.org", "pass-1234");
    addFault({{"path", "/auth/login"}, {"malformed", true}});
    const AuthFailure failure =
        failureOf(runTask(repository->signInWithEmailAndPassword("dan@example.org", "pass-1234")));
    const QString prefix = "[REPO] signInWithEmailAndPassword: EXCEPTION INATTENDUE: ";
    ASSERT_TRUE(loggedStartingWith(prefix));
    // The prefix contains square brackets, which an unescaped pattern would read as a character
    // class.
    const QString line =
        logLines.filter(QRegularExpression("^" + QRegularExpression::escape(prefix))).first();
    EXPECT_TRUE(line.contains('\n'));
    // The text between the prefix and the first line break is the error, and what follows is the
    // trace. From a line ending in "boom\n#0 main" this takes "boom", which must also appear in
    // the message for the user.
    EXPECT_TRUE(failure.message.contains(line.mid(prefix.size()).section('\n', 0, 0)));
}

TEST_F(AuthRepositoryTest, ARelayToABackendThatIsDownLeavesTheUserSignedIn) {
    // Sign-up needs only the hosted authentication, so the service's API can be unreachable.
    AuthRepository unreachable(auth, backendAccess, "http://127.0.0.1:1", localisation, captureLog());
    // Called for its check that the sign-up succeeded. This repository shares the fixture's
    // authentication, so signedIn() below sees the new session.
    userOf(runTask(unreachable.signUp("eve@example.org", "pass-1234")));
    const QString prefix = "[RELAY] _relaySessionToBackend: ERREUR (non fatale): ";
    ASSERT_TRUE(waitUntil([&] { return loggedStartingWith(prefix); })) << logLines.join("\n").toStdString();
    // filter() with a plain string looks for a substring, so the brackets need no escaping here.
    EXPECT_TRUE(logLines.filter(prefix).first().contains('\n')); // with its stack trace
    EXPECT_TRUE(signedIn());
}

TEST_F(AuthRepositoryTest, SignUpCreatesTheAccountAndRelaysIt) {
    const HostedUser user = userOf(runTask(repository->signUp("fay@example.org", "pass-1234")));
    EXPECT_EQ(user.email, "fay@example.org");
    ASSERT_TRUE(waitUntil([&] { return received("/auth/verify").size() == 1; }));
    const auto verify = received("/auth/verify");
    EXPECT_FALSE(verify[0].hasHeader("Authorization"));
    EXPECT_EQ(nlohmann::json::parse(verify[0].body)["token"], runTask(auth.idToken()).toStdString());
    // A sign-up goes to the hosted authentication directly and must not touch the backend's login.
    EXPECT_TRUE(received("/auth/login").empty());
    // A second wait is needed, because a request that has arrived at the backend is not yet a
    // reply that the relay has logged.
    ASSERT_TRUE(waitUntil(
        [&] { return loggedStartingWith("[RELAY] _relaySessionToBackend: Réponse HTTP obtenue."); }));
    EXPECT_TRUE(logged("[RELAY] _relaySessionToBackend: Réponse HTTP obtenue. Status=200"));

    // Ends the first session, so the refusal below concerns the taken address alone, with nobody
    // signed in.
    runTask(repository->signOut());
    const AuthFailure taken = failureOf(runTask(repository->signUp("fay@example.org", "other-123")));
    EXPECT_EQ(taken.message, localisation.tr("auth.errors.email_in_use"));
    EXPECT_FALSE(taken.isRestMfa);
}

TEST_F(AuthRepositoryTest, PasswordResetMailIsSentOrTheRefusalReported) {
    createUser("gil@example.org", "pass-1234");
    const auto sent = runTask(repository->resetPassword("gil@example.org"));
    EXPECT_TRUE(sent.isRight());
    // lastEmail gives a JSON null when no mail went to the address, which is how the unknown
    // address is told apart below.
    EXPECT_FALSE(backend.lastEmail("gil@example.org").is_null());

    // The service does not tell an unknown address from an account: the same success, and no mail.
    EXPECT_TRUE(runTask(repository->resetPassword("nobody@example.org")).isRight());
    EXPECT_TRUE(backend.lastEmail("nobody@example.org").is_null());

    const auto refused = runTask(repository->resetPassword("not-an-address"));
    ASSERT_FALSE(refused.isRight());
    EXPECT_EQ(refused.fold([](const QString& m) { return m; }, [](std::monostate) { return QString(); }),
              localisation.tr("auth.errors.invalid_email"));
}

TEST_F(AuthRepositoryTest, SignOutFailureOfThePluginReachesTheCaller) {
    createUser("hal@example.org", "pass-1234");
    userOf(runTask(repository->signInWithEmailAndPassword("hal@example.org", "pass-1234")));
    // Lets the relay finish while the plugin that supplies its ID token still exists.
    ASSERT_TRUE(waitUntil(
        [&] { return loggedStartingWith("[RELAY] _relaySessionToBackend: Réponse HTTP obtenue."); }));
    authPlugin.reset();
    authPlugin = makeAuthPlugin(); // a fresh plugin that was never initialised refuses every call
    // signOut has no failure side in a result, so a caller that must go on cleaning up has to
    // catch the exception.
    EXPECT_THROW(runTask(repository->signOut()), framework::HostedServiceError);
}

} // namespace QV_UNIT_ID
} // namespace
