// The texts for the hosted authentication's refusals, against the stand-in answering as the hosted service
// does (enumeration protection on, disabled accounts refused).
#include "auth_error_text.h"
#include "auth_scope_fixture.h"

namespace auth = quorvantis::auth;
namespace framework = quorvantis::framework;
using auth::AuthErrorText;
using auth::AuthFailure;
using framework::HostedServiceError;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The same refusal can reach the user by several routes, so the tests work at three levels: a bare
// code given to AuthErrorText::forCode, the result of a repository call, and the error state of
// the controller.
class AuthErrorTextTest : public quorvantis::testing::AuthScopeFixture {
protected:
    void SetUp() override {
        AuthScopeFixture::SetUp();
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
    }

    // Tasks can be moved but not copied, hence the move into runTask. An exception of another type
    // is not caught here and ends the test.
    HostedServiceError refusalOf(QCoro::Task<framework::HostedUser> task) {
        try {
            runTask(std::move(task));
        } catch (const HostedServiceError& error) {
            return error;
        }
        ADD_FAILURE() << "the call succeeded";
        // Reached only when nothing was thrown. The empty code lets the caller's comparisons run
        // on after the recorded failure.
        return {QString(), QString()};
    }
    // The message of the controller's error state, when it holds an AuthFailure.
    std::optional<QString> controllerFailure() {
        const auto& value = controllerState();
        // A state without an error gives nullopt and does not fail the test, so the caller has to
        // check the result before using it.
        if (!value.hasError()) {
            return std::nullopt;
        }
        try {
            std::rethrow_exception(value.error());
        } catch (const AuthFailure& failure) {
            return failure.message;
        } catch (...) {
            ADD_FAILURE() << "the state holds another kind of error";
        }
        return std::nullopt;
    }
};

TEST_F(AuthErrorTextTest, AWrongPasswordOrAnUnknownAddressGivesTheLoginScreensBadCredentialsText) {
    createUser("ava@example.org", "pass-1234");
    // What the login screen shows when the service's backend refuses the pair.
    runTask(controller().signInWithEmail("ava@example.org", "wrong"));
    // The text from the login route is the yardstick: the hosted codes below must lead to the same
    // words.
    const std::optional<QString> loginText = controllerFailure();
    ASSERT_TRUE(loginText);
    EXPECT_EQ(*loginText, localisation.tr("auth.errors.invalid_credentials"));

    // The refused login left nobody signed in, and the reauthentications below are made for a
    // signed-in user.
    signInDirectly("ava@example.org", "pass-1234");
    const struct {
        const char* name;
        QString email;
        QString password;
    } cases[] = {
        {"wrong password", "ava@example.org", "wrong"},
        {"unknown e-mail", "nobody@example.org", "pass-1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HostedServiceError refusal = refusalOf(auth.reauthenticateWithPassword(c.email, c.password));
        // An internal-error reads as the generic text, so this check names the cause when a
        // refusal was not recognised, before the comparison of texts fails.
        EXPECT_NE(refusal.code(), "internal-error");
        EXPECT_EQ(AuthErrorText::forCode(refusal.code(), localisation), loginText);
    }
    // Projects without enumeration protection still tell the two apart; the text does not.
    for (const char* older : {"wrong-password", "user-not-found"}) {
        SCOPED_TRACE(older);
        EXPECT_EQ(AuthErrorText::forCode(older, localisation), loginText);
    }
}

// What the plugin answers with: the service's refusals by their names, and its own failures.
TEST_F(AuthErrorTextTest, EveryCodeOfThePluginReadsAsATextOfItsOwnAndNoneAsItself) {
    // Kept by hand: a code that is new to the plugin is covered only once it is added here.
    const char* const codes[] = {
        "invalid-credential",
        "wrong-password",
        "user-not-found",
        "user-disabled",
        "email-already-in-use",
        "invalid-email",
        "missing-password",
        "weak-password",
        "unsupported-first-factor",
        "invalid-custom-token",
        "invalid-user-token",
        "user-token-expired",
        "requires-recent-login",
        "unverified-email",
        "invalid-phone-number",
        "invalid-verification-code",
        "invalid-verification-id",
        "session-expired",
        "invalid-action-code",
        "expired-action-code",
        "network-request-failed",
        "timeout",
        "user-mismatch",
        "second-factor-required",
        "no-current-user",
        "not-implemented",
    };
    const QString generic = localisation.tr("errors.generic");
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        const QString text = AuthErrorText::forCode(code, localisation);
        // A missing text can show in three ways, each with its own check: the generic fallback,
        // the code itself, or a key that came back because it has no translation.
        EXPECT_NE(text, generic);
        EXPECT_FALSE(text.contains(QLatin1String(code)));
        EXPECT_FALSE(text.startsWith(QLatin1String("auth.errors."))) << "an untranslated key";
    }
    // Failures the user can do nothing about read as the caller's fallback, never as the code.
    const QString signUpFailed = localisation.tr("ui.auth_repository.sign_up_failed");
    // The optional third argument is a key and not a text, and it is looked up like the others;
    // without it the fallback is errors.generic. The last code stands for one the mapping has
    // never heard of.
    for (const char* code : {"internal-error", "invalid-argument", "no-app", "backend-error", "a-new-code"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(AuthErrorText::forCode(code, localisation), generic);
        EXPECT_EQ(AuthErrorText::forCode(code, localisation, "ui.auth_repository.sign_up_failed"),
                  signUpFailed);
    }
}

// The stand-in refuses as the hosted service does; the user reads the refusal's text, not its code.
TEST_F(AuthErrorTextTest, RefusedSignUpsAndResetsReadAsTheirTexts) {
    createUser("taken@example.org", "pass-1234");
    const struct {
        const char* name;
        QString email;
        QString password;
        // The nullptr in the rows becomes a JSON null, which is_null() recognises in the loop.
        nlohmann::json fault; // null: the stand-in answers itself
        const char* key;
    } cases[] = {
        {"short password", "new@example.org", "abc", nullptr, "auth.errors.weak_password"},
        {"taken address", "taken@example.org", "pass-1234", nullptr, "auth.errors.email_in_use"},
        {"not an address", "not-an-address", "pass-1234", nullptr, "auth.errors.invalid_email"},
        {"no password", "new@example.org", "", nullptr, "auth.errors.missing_password"},
        {"service out of reach",
         "new@example.org",
         "pass-1234",
         // Enough for a resend of the request on a new connection to meet the same fault.
         {{"path", "/identitytoolkit.googleapis.com/v1/accounts:signUp"}, {"drop", true}, {"count", 3}},
         "auth.errors.network"},
    };
    auth::AuthRepository& repository = *scope->read(auth::authRepositoryProvider);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row with a fault stands last because its count of 3 can leave drops unused, and
        // these would hit the sign-up of a row placed after it. The password reset that follows
        // the loop uses another path.
        if (!c.fault.is_null()) {
            addFault(c.fault);
        }
        const auto result = runTask(repository.signUp(c.email, c.password));
        ASSERT_FALSE(result.isRight());
        // Both handlers of fold must give the same type, so the success side returns an empty
        // text; the assertion above has already ruled that side out.
        EXPECT_EQ(result.fold([](const AuthFailure& f) { return f.message; },
                              [](const framework::HostedUser&) { return QString(); }),
                  localisation.tr(c.key));
    }
    const auto refused = runTask(repository.resetPassword("not-an-address"));
    ASSERT_FALSE(refused.isRight());
    EXPECT_EQ(refused.fold([](const QString& m) { return m; }, [](std::monostate) { return QString(); }),
              localisation.tr("auth.errors.invalid_email"));
}

TEST_F(AuthErrorTextTest, ADisabledAccountIsRefusedWithItsOwnTextAndNothingIsKept) {
    createUser("bea@example.org", "pass-1234");
    // Asserted, because an account that was still enabled would simply sign in, and the checks
    // below would then fail for a misleading reason.
    ASSERT_EQ(backend.post("/control/users/disable", {{"email", "bea@example.org"}}).status, 200);
    runTask(controller().signInWithEmail("bea@example.org", "pass-1234"));
    EXPECT_EQ(controllerFailure(), localisation.tr("auth.errors.user_disabled"));
    EXPECT_FALSE(runTask(auth.currentUser()));
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_FALSE(secureStorage.entries.contains("password"));
    // The line says "Échec Firebase", whereas a refusal by /auth/login is logged as "Échec
    // backend". The disabled account is thus turned away at the hosted sign-in, after the backend
    // has answered.
    EXPECT_TRUE(logged("[REPO] signInWithEmailAndPassword: Échec Firebase: " +
                       localisation.tr("auth.errors.user_disabled")));
}

} // namespace QV_UNIT_ID
} // namespace
