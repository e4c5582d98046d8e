// The SMS second factor against the local backend (sign-in code, enrolment) and against a scripted server
// for the reply shapes the local backend never gives.
#include "errors/format_error.h"
#include "errors/type_error.h"
#include "hosted_plugins_fixture.h"
#include "mfa_service.h"
#include "mfa_service_providers.h"
#include "network/http_error.h"
#include "scripted_backend.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "state/provider_container.h"

#include <QCborMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>

namespace channels = quorvantis::channels;
namespace framework = quorvantis::framework;
using framework::AppException;
using framework::HostedServiceError;
using quorvantis::auth::MfaService;
using quorvantis::testing::runTask;
using quorvantis::testing::ScriptedBackend;

namespace {
namespace QV_UNIT_ID {

// Hands out one known token, which lets the header tests compare the App Check value exactly.
class FixedAppCheck : public quorvantis::shell::AppCheckTokenSource {
public:
    QCoro::Task<> activate() override { co_return; }
    // The argument is ignored, so whatever the caller asks for gets the same token.
    QCoro::Task<std::optional<QString>> token(bool) override { co_return QStringLiteral("app-check-1"); }
};

// What one start of a code request handed its two callbacks.
struct Outcome {
    QStringList codesSent;
    QStringList errors;
    // Filled by the enrolment sends only, since the login callback receives a plain AppException,
    // of which only the message is kept.
    QStringList errorCodes;
    // The error codes are left out because an enrolment failure adds to both error lists and would
    // count twice. A result of one means that exactly one callback ran, once.
    int calls() const { return int(codesSent.size() + errors.size()); }
};

// Runs the service over the real authentication plugin. Tests of whole flows use standIn(), which
// talks to the local backend, while tests of particular replies call serviceAt() with a
// ScriptedBackend and queue the answers first. Log lines land in logLines in both cases.
class MfaServiceTest : public quorvantis::testing::HostedPluginsFixture {
protected:
    void SetUp() override {
        runTask(auth.initialize());
        // A BackendAccess that was never activated has no token to give, and requests made through
        // it carry an empty App Check header, as a test below shows.
        runTask(access.activateAppCheck());
        localisation.initialise();
    }

    // The service receives the addresses of fixture members and of backendAccess, so these must
    // outlive it. A test that passes its own access object has to declare it before the service.
    MfaService serviceAt(const std::string& origin, quorvantis::shell::BackendAccess& backendAccess) {
        return MfaService({&auth, &http, &backendAccess, QString::fromStdString(origin), &localisation},
                          [this](const QString& line) { logLines << line; });
    }
    MfaService standIn() { return serviceAt(backend.server->origin(), access); }

    // Collects what the callbacks receive. They write to a local by reference, which holds because
    // runTask finishes the request before this returns.
    Outcome sendLoginCode(MfaService& service, const QString& enrollmentId, const QString& session,
                          std::optional<QString> phone) {
        Outcome outcome;
        runTask(service.sendVerificationCodeForLoginREST(
            enrollmentId, session, std::move(phone), [&](const QString& id) { outcome.codesSent << id; },
            [&](const AppException& error) { outcome.errors << error.message(); }));
        return outcome;
    }
    Outcome sendEnrollmentCode(MfaService& service, const QString& phone) {
        Outcome outcome;
        runTask(service.sendVerificationCodeForEnrollment(
            phone, [&](const QString& id) { outcome.codesSent << id; },
            [&](const HostedServiceError& error) {
                // Enrolment failures carry a code as well as a text. The screen decides by the
                // code, so both are kept.
                outcome.errorCodes << error.code();
                outcome.errors << error.message();
            }));
        return outcome;
    }

    // Signs a user without a second factor in through the service's own login; its uid.
    std::string signInFreshUser(const std::string& email) {
        const auto created = backend.post(
            "/control/users", {{"email", email}, {"password", "pass-1234"}, {"emailVerified", true}});
        // This account has no second factor, so the login answers with a custom token directly
        // instead of a challenge.
        const auto reply = backend.post("/auth/login", {{"email", email}, {"password", "pass-1234"}});
        runTask(
            auth.signInWithCustomToken(QString::fromStdString(reply.body["customToken"].get<std::string>())));
        // The uid comes from the creation of the account, not from the session, so a test can
        // compare the two.
        return created.body["uid"];
    }
    // What the enrolment screen does after a custom-token sign-in: sign in again with the password.
    void reauthenticate(const std::string& email) {
        runTask(auth.reauthenticateWithPassword(QString::fromStdString(email), "pass-1234"));
    }

    // Turns an expected exception into a value whose code or message can be checked. An exception
    // of another type passes through and fails the test. E needs a constructor taking two strings,
    // for the return after a failure.
    template <typename E, typename T> E thrown(QCoro::Task<T> task) {
        try {
            runTask(std::move(task));
        } catch (const E& error) {
            return error;
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and a blank error returned.
        ADD_FAILURE() << "nothing of the expected kind was thrown";
        return E(QString(), QString());
    }
    // Takes only tasks without a result. For solveMfaChallengeREST, which gives a user, the
    // callers wrap the call in a small coroutine that drops it.
    AppException thrownPlain(QCoro::Task<> task) {
        try {
            runTask(std::move(task));
        } catch (const AppException& error) {
            return error;
        }
        ADD_FAILURE() << "no plain error was thrown";
        return AppException(QString());
    }

    FixedAppCheck appCheck;
    // Built from appCheck, so it must stay declared after it: members are constructed in the order
    // of their declaration.
    quorvantis::shell::BackendAccess access{appCheck};
    framework::HttpClient http;
    // Must stay above localisation, which takes the path of its language file from this directory.
    // Being temporary, it keeps a language set by one test away from the next.
    QTemporaryDir settings;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         settings.filePath(QStringLiteral("language.json"))};
    // Grows with every call made through serviceAt(), so tests clear it before a call whose lines
    // they compare or count.
    QStringList logLines;
};

// Walks the whole sign-in: the password gives a challenge, the challenge gives an SMS, and the
// code exchanged for a custom token signs the user in. A wrong code is tried first, which shows
// that it does not use up the verification id.
TEST_F(MfaServiceTest, SignInWithTheSmsCodeReadFromTheOutbox) {
    // The phone number given at creation is what makes the login below ask for a second factor.
    const auto created = backend.post(
        "/control/users",
        {{"email", "vera@example.org"}, {"password", "pass-1234"}, {"phoneNumber", "+33611223344"}});
    ASSERT_EQ(created.status, 201);
    const auto challenge =
        backend.post("/auth/login", {{"email", "vera@example.org"}, {"password", "pass-1234"}}).body;
    ASSERT_EQ(challenge["mfaRequired"], true);
    const QString pending = QString::fromStdString(challenge["mfaPendingCredential"].get<std::string>());
    const QString enrollmentId = QString::fromStdString(challenge["mfaEnrollmentId"].get<std::string>());

    MfaService service = standIn();
    const Outcome sent = sendLoginCode(service, enrollmentId, pending,
                                       QString::fromStdString(challenge["phoneNumber"].get<std::string>()));
    ASSERT_EQ(sent.codesSent.size(), 1);
    EXPECT_TRUE(sent.errors.isEmpty());
    const QString verificationId = sent.codesSent[0];
    // The log gives the length of the verification id and never the id itself.
    const QStringList expectedLines = {"[MFA_SERVICE] sendVerificationCodeForLoginREST: Début.",
                                       "[MFA_SERVICE] Appel backend /auth/request-sms (Bypass REST).",
                                       "[MFA_SERVICE] Réponse /auth/request-sms obtenue: Status=200",
                                       "[MFA_SERVICE] SMS envoyé avec succès. verificationId longueur=" +
                                           QString::number(verificationId.size())};
    EXPECT_EQ(logLines, expectedLines);

    const std::string code = backend.lastSmsCode("+33611223344");
    ASSERT_EQ(code.size(), 6u);
    const QString wrong = code == "000000" ? "111111" : "000000";
    // The wrapping coroutine turns a task that gives a user into one without a result, as
    // thrownPlain wants. Its captures stay valid because the lambda lives until the end of the
    // full expression, by which time the task has run.
    EXPECT_EQ(thrownPlain([&]() -> QCoro::Task<> {
                  co_await service.solveMfaChallengeREST(pending, wrong, verificationId);
              }())
                  .message(),
              "Code de validation invalide.");
    EXPECT_FALSE(runTask(auth.currentUser()));

    // Drops the lines of the code request and of the wrong code, so the comparison below sees only
    // the successful check.
    logLines.clear();
    const framework::HostedUser user =
        runTask(service.solveMfaChallengeREST(pending, QString::fromStdString(code), verificationId));
    EXPECT_EQ(user.uid.toStdString(), created.body["uid"]);
    // The user returned is also the one the plugin now holds, so the custom token was really used
    // to sign in.
    EXPECT_EQ(runTask(auth.currentUser()), user);
    const QStringList verifyLines = {
        "[MFA_SERVICE] solveMfaChallengeREST: Début.",
        "[MFA_SERVICE] Appel backend /auth/verify-sms (Bypass REST).",
        "[MFA_SERVICE] Réponse /auth/verify-sms obtenue: Status=200",
        "[MFA_SERVICE] Code SMS validé avec succès. Connexion via Custom Token."};
    EXPECT_EQ(logLines, verifyLines);
    EXPECT_EQ(logLines.filter(verificationId).size(), 0);
}

// The table fixes which key gives the id. mfaPendingCredential wins whenever it is present and not
// null, even if it is empty or a number, and the reply then counts as having no id. Only a null or
// absent one falls back to verificationId.
TEST_F(MfaServiceTest, VerificationIdAndRefusalsOfTheCodeRequest) {
    ScriptedBackend scripted;
    MfaService service = serviceAt(scripted.origin(), access);
    const QString missing =
        "Exception: " + localisation.tr("ui.mfa_service.verificationid_manquant_dans_la_reponse");
    // Used when a refusal gives no usable error: the key is absent, null or empty. A text is shown
    // as it stands, and an object is shown as its JSON.
    const QString refused = "Exception: " + localisation.tr("ui.mfa_service.echec_de_la_demande_d");
    const struct {
        const char* name;
        int status;
        std::string body;
        QString codeSent; // empty: the failure below is reported instead
        QString failure;
    } cases[] = {
        {"both keys", 200, R"({"mfaPendingCredential":"pc-1","verificationId":"vi-1"})", "pc-1", {}},
        {"only verificationId", 200, R"({"verificationId":"vi-2"})", "vi-2", {}},
        {"pending credential null",
         200,
         R"({"mfaPendingCredential":null,"verificationId":"vi-3"})",
         "vi-3",
         {}},
        {"pending credential empty",
         200,
         R"({"mfaPendingCredential":"","verificationId":"vi-4"})",
         {},
         missing},
        {"pending credential not a text",
         200,
         R"({"mfaPendingCredential":7,"verificationId":"vi-5"})",
         {},
         missing},
        {"verificationId empty", 200, R"({"verificationId":""})", {}, missing},
        {"neither", 200, R"({"sent":true})", {}, missing},
        {"refusal with error",
         429,
         R"({"error":"Trop de demandes, réessayez plus tard."})",
         {},
         "Exception: Trop de demandes, réessayez plus tard."},
        {"refusal without error", 500, R"({"message":"boom"})", {}, refused},
        {"refusal with null error", 400, R"({"error":null})", {}, refused},
        {"refusal with empty error", 400, R"({"error":""})", {}, refused},
        {"refusal with a structured error",
         403,
         R"({"error":{"code":403}})",
         {},
         R"(Exception: {"code":403})"},
        {"200 that is a list",
         200,
         R"(["vi-6"])",
         {},
         "Exception: Réponse du serveur invalide : un objet JSON était attendu."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.answer(c.status, c.body);
        // Needed for the exact count of four lines below, which would otherwise include the
        // earlier cases.
        logLines.clear();
        const Outcome outcome = sendLoginCode(service, "enr-1", "pending-1", QStringLiteral("+33*****44"));
        // Whatever the reply, exactly one of the two callbacks runs, and only once.
        EXPECT_EQ(outcome.calls(), 1);
        if (!c.codeSent.isEmpty()) {
            EXPECT_EQ(outcome.codesSent, QStringList{c.codeSent});
            EXPECT_EQ(logLines.last(), "[MFA_SERVICE] SMS envoyé avec succès. verificationId longueur=" +
                                           QString::number(c.codeSent.size()));
            // The remaining checks concern failures only.
            continue;
        }
        EXPECT_EQ(outcome.errors, QStringList{c.failure});
        // A failed request logs its start, the call, the status and the exception. The status is
        // therefore at index 2, even for a 200 whose body is then rejected.
        EXPECT_EQ(logLines.size(), 4);
        EXPECT_EQ(logLines.value(2),
                  "[MFA_SERVICE] Réponse /auth/request-sms obtenue: Status=" + QString::number(c.status));
        // Only the beginning is compared, up to the line break, since the text after it is not
        // fixed.
        EXPECT_TRUE(logLines.last().startsWith(
            "[MFA_SERVICE] EXCEPTION sendVerificationCodeForLoginREST: " + c.failure + "\n"));
    }
}

// Sends both requests to a scripted server for each origin and App Check state, and compares
// paths, bodies and headers with what arrived.
TEST_F(MfaServiceTest, RequestsCarryTheBodyInOrderAndExactlyTwoHeaders) {
    ScriptedBackend scripted;
    FixedAppCheck unused;
    quorvantis::shell::BackendAccess appCheckOff(unused); // never activated: no token
    // Headers the network layer adds to every request, not chosen by the service.
    const std::vector<std::string> transport = {
        "Host",       "Content-Length", "Connection",  "Accept-Encoding", "Accept-Language",
        "User-Agent", "REMOTE_ADDR",    "REMOTE_PORT", "LOCAL_ADDR",      "LOCAL_PORT"};
    const struct {
        const char* name;
        std::string origin;
        quorvantis::shell::BackendAccess* access;
        std::optional<QString> phone;
        // Empty when App Check is off. The header is then still expected, with an empty value.
        std::string appCheck;
        // Compared as raw text, so the order of the keys matters too. An absent phone number is
        // sent as an empty string, not left out.
        std::string requestBody;
    } cases[] = {
        {"phone given", scripted.origin(), &access, QStringLiteral("+33*****44"), "app-check-1",
         R"({"type":"login","mfaSession":"pending-1","mfaEnrollmentId":"enr-1","phoneNumber":"+33*****44"})"},
        {"phone absent, origin with a trailing slash", scripted.origin() + "/", &access, std::nullopt,
         "app-check-1",
         R"({"type":"login","mfaSession":"pending-1","mfaEnrollmentId":"enr-1","phoneNumber":""})"},
        {"App Check off, origin with two trailing slashes", scripted.origin() + "//", &appCheckOff,
         std::nullopt, "",
         R"({"type":"login","mfaSession":"pending-1","mfaEnrollmentId":"enr-1","phoneNumber":""})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the requests of the previous case, so that exactly two are counted below.
        scripted.clear();
        scripted.answer(200, R"({"verificationId":"vi-1"})");
        // Answers the second request. A refusal is enough to see what was sent, and it ends the
        // call before any sign-in.
        scripted.answer(400, R"({"error":"Code de validation invalide."})");
        MfaService service = serviceAt(c.origin, *c.access);
        EXPECT_EQ(sendLoginCode(service, "enr-1", "pending-1", c.phone).codesSent, QStringList{"vi-1"});
        EXPECT_THROW(runTask(service.solveMfaChallengeREST("pending-1", "123456", "vi-1")), AppException);

        const auto& received = scripted.received();
        ASSERT_EQ(received.size(), 2u);
        // Holds for all three origins, so one or two trailing slashes are removed before the path
        // is added. Otherwise "//auth/request-sms" or worse would arrive.
        EXPECT_EQ(received[0].path, "/auth/request-sms");
        EXPECT_EQ(received[0].body, c.requestBody);
        EXPECT_EQ(received[1].path, "/auth/verify-sms");
        EXPECT_EQ(received[1].body,
                  R"({"mfaPendingCredential":"pending-1","verificationId":"vi-1","smsCode":"123456"})");
        for (const auto& request : received) {
            // A multimap keeps repeated names, so a header sent twice would show up as a
            // difference.
            std::multimap<std::string, std::string> chosen;
            for (const auto& [name, value] : request.headers) {
                const bool added = std::any_of(transport.begin(), transport.end(), [&](const std::string& t) {
                    // Header names are not case-sensitive, so "host" has to match "Host". Passing
                    // both ends also compares the lengths, so a longer name that merely begins
                    // with "Host" does not match.
                    return std::equal(t.begin(), t.end(), name.begin(), name.end(), [](char a, char b) {
                        // tolower is undefined for negative values other than EOF, which a plain
                        // char can hold, hence the cast.
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                    });
                });
                if (!added) {
                    chosen.emplace(name, value);
                }
            }
            const std::multimap<std::string, std::string> expected = {{"Content-Type", "application/json"},
                                                                      {"X-Firebase-AppCheck", c.appCheck}};
            // Anything beyond the transport's own headers counts, so a third header added by the
            // service fails here.
            EXPECT_EQ(chosen, expected);
        }
    }
}

// A failed check reaches the caller as an exception of its own kind, since there are no callbacks
// here. The first four replies differ in how far the exchange gets before it breaks.
TEST_F(MfaServiceTest, CodeCheckFailuresReachTheCallerAndSignNobodyIn) {
    ScriptedBackend scripted;
    MfaService service = serviceAt(scripted.origin(), access);

    // Status 200 without a token. The success line is logged all the same, because it is written
    // before the token is read from the reply.
    scripted.answer(200, R"({"uid":"u-1"})");
    logLines.clear();
    EXPECT_THROW(runTask(service.solveMfaChallengeREST("pending-1", "123456", "vi-1")), framework::TypeError);
    EXPECT_EQ(logLines.last(), "[MFA_SERVICE] Code SMS validé avec succès. Connexion via Custom Token.");
    scripted.answer(200, R"({"customToken":42})");
    EXPECT_THROW(runTask(service.solveMfaChallengeREST("pending-1", "123456", "vi-1")), framework::TypeError);
    // A token that is a text passes the service's own checks and is refused by the authentication
    // plugin, whose error arrives unchanged.
    scripted.answer(200, R"({"customToken":"forged.token.value"})");
    EXPECT_EQ(thrown<HostedServiceError>(service.solveMfaChallengeREST("pending-1", "123456", "vi-1")).code(),
              "invalid-custom-token");
    // A body that is not JSON fails on decoding, before the status could lead to the refusal text.
    scripted.answer(502, "<html>Bad gateway</html>");
    EXPECT_THROW(runTask(service.solveMfaChallengeREST("pending-1", "123456", "vi-1")),
                 framework::FormatError);
    // Checked once after all four replies, since a sign-in by any of them would still be visible
    // here.
    EXPECT_FALSE(runTask(auth.currentUser()));

    // The fallback is translated when the failure happens, in the language chosen then.
    const struct {
        const char* language;
        std::string body;
        QString message;
    } refusals[] = {
        {"fr", R"({"error":"Code expiré, demandez-en un nouveau."})", "Code expiré, demandez-en un nouveau."},
        {"fr", R"({"detail":"x"})", "Code de validation invalide ou expiré."},
        {"en", R"({"error":null})", "Invalid or expired validation code."},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.body);
        // Set before the request, so the same service object gives its fallback in French and then
        // in English.
        localisation.setLanguage(r.language);
        scripted.answer(400, r.body);
        EXPECT_EQ(thrownPlain([&]() -> QCoro::Task<> {
                      co_await service.solveMfaChallengeREST("pending-1", "123456", "vi-1");
                  }())
                      .message(),
                  r.message);
    }
}

// The two operations differ when the server cannot be reached: the code request hands the failure
// to its error callback, while the code check lets the HttpError through to the caller.
TEST_F(MfaServiceTest, TransportFailuresAreReportedOrThrownUnchanged) {
    ScriptedBackend gone;
    // Leaves an origin where nothing answers.
    gone.close();
    MfaService service = serviceAt(gone.origin(), access);
    const Outcome outcome = sendLoginCode(service, "enr-1", "pending-1", std::nullopt);
    EXPECT_TRUE(outcome.codesSent.isEmpty());
    ASSERT_EQ(outcome.errors.size(), 1);
    // Only the prefix is compared, because the rest comes from the network layer.
    EXPECT_TRUE(outcome.errors[0].startsWith("Exception: ")) << outcome.errors[0].toStdString();
    EXPECT_TRUE(logLines.last().startsWith(
        "[MFA_SERVICE] EXCEPTION sendVerificationCodeForLoginREST: " + outcome.errors[0] + "\n"));
    EXPECT_THROW(runTask(service.solveMfaChallengeREST("pending-1", "123456", "vi-1")), framework::HttpError);
}

TEST_F(MfaServiceTest, EnrolmentAfterACustomTokenSignInGivesTheCodeTheScreenReauthenticatesFor) {
    signInFreshUser("xena@example.org");
    MfaService service = standIn();
    const Outcome refused = sendEnrollmentCode(service, "+33698760000");
    EXPECT_TRUE(refused.codesSent.isEmpty());
    // The refusal arrives through the callback with this code. The screen answers it by signing in
    // again with the password.
    EXPECT_EQ(refused.errorCodes, QStringList{"unsupported-first-factor"});
    ASSERT_EQ(refused.errors.size(), 1);
    EXPECT_TRUE(refused.errors[0].contains("UNSUPPORTED_FIRST_FACTOR")) << refused.errors[0].toStdString();
    // An empty code means that no SMS reached this number.
    EXPECT_TRUE(backend.lastSmsCode("+33698760000").empty());

    reauthenticate("xena@example.org");
    // The same service and the same number now succeed, so only the way of signing in made the
    // difference.
    const Outcome sent = sendEnrollmentCode(service, "+33698760000");
    EXPECT_EQ(sent.codesSent.size(), 1);
    EXPECT_TRUE(sent.errors.isEmpty());
}

TEST_F(MfaServiceTest, EnrolmentSendsTheCodeToTheNewPhoneAndAddsTheFactor) {
    signInFreshUser("willa@example.org");
    // Without this the refusal would concern the custom-token session, and the phone number would
    // not be what is tested.
    reauthenticate("willa@example.org");
    MfaService service = standIn();

    // Too short and without a country code, so it is refused before any SMS is sent.
    const Outcome refused = sendEnrollmentCode(service, "0612");
    EXPECT_TRUE(refused.codesSent.isEmpty());
    EXPECT_EQ(refused.errorCodes, QStringList{"invalid-phone-number"});

    const Outcome sent = sendEnrollmentCode(service, "+33698765432");
    ASSERT_EQ(sent.codesSent.size(), 1);
    EXPECT_TRUE(sent.errors.isEmpty());
    const std::string code = backend.lastSmsCode("+33698765432");
    ASSERT_EQ(code.size(), 6u);
    // The wrong code is chosen to differ from the one sent: 111111 if that was 000000, otherwise
    // 000000.
    EXPECT_EQ(thrown<HostedServiceError>(
                  service.verifyEnrollmentCode(code == "000000" ? "111111" : "000000", sent.codesSent[0]))
                  .code(),
              "invalid-verification-code");
    EXPECT_TRUE(runTask(auth.enrolledFactors()).isEmpty());
    // Uses the same verification id as the wrong code above, so a mistake does not force the user
    // to ask for another SMS.
    runTask(service.verifyEnrollmentCode(QString::fromStdString(code), sent.codesSent[0]));
    const auto factors = runTask(auth.enrolledFactors());
    ASSERT_EQ(factors.size(), 1);
    EXPECT_EQ(factors[0].factorId, "phone");
    // The number as the service's lookup of the account gives it.
    const auto given = backend
                           .post(quorvantis::testing::BackendClient::accounts("lookup"),
                                 {{"idToken", runTask(auth.idToken()).toStdString()}})
                           .body["users"][0]["mfaInfo"][0];
    EXPECT_EQ(factors[0].phoneNumber.toStdString(), given["phoneInfo"]);
}

// With nobody signed in, both enrolment calls throw and leave the callbacks alone, unlike a
// refusal by the service, which goes to the error callback.
TEST_F(MfaServiceTest, EnrolmentWithoutASignedInUserThrowsTheLocalisedText) {
    MfaService service = standIn();
    for (const char* language : {"fr", "ru"}) {
        SCOPED_TRACE(language);
        // Changed while the same service lives on, so the text must be looked up when the failure
        // happens and not when the service is built.
        localisation.setLanguage(language);
        const QString expected = localisation.tr("ui.mfa_service.utilisateur_non_connecte");
        Outcome outcome;
        EXPECT_EQ(
            thrownPlain(service.sendVerificationCodeForEnrollment(
                            "+33698765432", [&](const QString& id) { outcome.codesSent << id; },
                            [&](const HostedServiceError& error) { outcome.errors << error.message(); }))
                .message(),
            expected);
        // The exception replaces the callbacks: neither of them ran.
        EXPECT_EQ(outcome.calls(), 0);
        EXPECT_EQ(thrownPlain(service.verifyEnrollmentCode("123456", "vi-1")).message(), expected);
    }
    // No SMS at all went out, whatever the number.
    EXPECT_EQ(backend.get("/control/outbox/sms").body.size(), 0u);
}

TEST_F(MfaServiceTest, EnrolmentFailuresThatAreNotAuthenticationErrorsBecomeBackendError) {
    // A plugin that behaves unlike the real one: someone is signed in, and the enrolment answer varies.
    authPlugin.reset();
    // Takes the host side of the hub, so the handler below answers the service under the plugin's
    // channel name.
    channels::BinaryMessenger host{hub.hostEnd(), QvMessengerGetApi()};
    channels::MethodChannel channel(host, QStringLiteral("quorvantis/firebase_auth"));
    // Captured by reference in the handler, like the flag below, so each case sets its own answer
    // without replacing the handler.
    QCborValue enrollmentAnswer;
    bool enrollmentImplemented = true;
    channel.setMethodCallHandler(
        [&](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            if (call.method == QLatin1String("currentUser")) {
                // The service asks who is signed in before it enrols. Without this answer it would
                // throw instead of reaching the enrolment call.
                responder.success(QCborMap{{QStringLiteral("uid"), QStringLiteral("u-9")}});
            } else if (call.method == QLatin1String("startPhoneEnrollment") && enrollmentImplemented) {
                responder.success(enrollmentAnswer);
            } else {
                // Also answers the call that finishes an enrolment, which the last check of this
                // test relies on.
                responder.notImplemented();
            }
        });
    MfaService service = standIn();
    const QString missing =
        "Exception: " + localisation.tr("ui.mfa_service.verificationid_manquant_dans_la_reponse");
    const struct {
        const char* name;
        QCborValue answer;
        // When false, the answer in the row is not used and the plugin declines the call.
        bool implemented;
        QString code;
        QString message;
    } cases[] = {
        {"an id that is not a text", QCborValue(42), true, "backend-error", missing},
        {"an empty id", QCborValue(QString()), true, "backend-error", missing},
        {"no enrolment facility", QCborValue(), false, "backend-error",
         "not-implemented: quorvantis/firebase_auth does not offer startPhoneEnrollment."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enrollmentAnswer = c.answer;
        enrollmentImplemented = c.implemented;
        const Outcome outcome = sendEnrollmentCode(service, "+33698765432");
        EXPECT_TRUE(outcome.codesSent.isEmpty());
        // A bad id and a missing facility both arrive as backend-error, so a caller can tell them
        // apart only by the message.
        EXPECT_EQ(outcome.errorCodes, QStringList{c.code});
        EXPECT_EQ(outcome.errors, QStringList{c.message});
    }
    // The second half of the enrolment has no error callback and translates nothing, so the
    // plugin's own code comes through.
    EXPECT_EQ(thrown<HostedServiceError>(service.verifyEnrollmentCode("123456", "vi-1")).code(),
              "not-implemented");
    // Removes the handler before the locals it refers to are destroyed.
    channel.setMethodCallHandler(nullptr);
}

TEST_F(MfaServiceTest, TheProviderGivesOneServiceThatLogsToTheDiagnosticsLog) {
    ScriptedBackend scripted;
    scripted.answer(200, R"({"verificationId":"vi-1"})");
    // Replaces only the dependencies, so the provider still builds the service and its log output
    // as it does in the application.
    framework::state::ProviderContainer scope(
        {quorvantis::auth::mfaServiceDependenciesProvider.overrideWithValue(
            {&auth, &http, &access, QString::fromStdString(scripted.origin() + "/"), &localisation})});
    const std::shared_ptr<MfaService> service = scope.read(quorvantis::auth::mfaServiceProvider);
    ASSERT_TRUE(service);
    // Reading the provider twice gives the same object, so its users share one service.
    EXPECT_EQ(scope.read(quorvantis::auth::mfaServiceProvider), service);

    EXPECT_EQ(sendLoginCode(*service, "enr-1", "pending-1", std::nullopt).codesSent, QStringList{"vi-1"});
    ASSERT_EQ(scripted.received().size(), 1u);
    EXPECT_EQ(scripted.received()[0].path, "/auth/request-sms");
    // This log is shared by the whole process and may already hold lines from elsewhere, so only
    // its last four are looked at.
    const auto& logged = quorvantis::shell::DiagnosticLogger::shared().pendingLines();
    // Has to stop the test when it fails, because the index size() - 4 would wrap around on a
    // shorter log.
    ASSERT_GE(logged.size(), 4u);
    // Only the end is compared, since the logger puts its own text, closed by a bracket, in front
    // of each line.
    EXPECT_TRUE(
        logged[logged.size() - 4].endsWith("] [MFA_SERVICE] sendVerificationCodeForLoginREST: Début."));
    // The id "vi-1" has four characters, hence the length of 4.
    EXPECT_TRUE(logged.back().endsWith("] [MFA_SERVICE] SMS envoyé avec succès. verificationId longueur=4"));
}

} // namespace QV_UNIT_ID
} // namespace
