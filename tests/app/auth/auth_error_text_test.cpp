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

class AuthErrorTextTest : public quorvantis::testing::AuthScopeFixture {
protected:
    void SetUp() override {
        AuthScopeFixture::SetUp();
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
    }

    HostedServiceError refusalOf(QCoro::Task<framework::HostedUser> task) {
        try {
            runTask(std::move(task));
        } catch (const HostedServiceError& error) {
            return error;
        }
        ADD_FAILURE() << "the call succeeded";
        return {QString(), QString()};
    }
    // The message of the controller's error state, when it holds an AuthFailure.
    std::optional<QString> controllerFailure() {
        const auto& value = controllerState();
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
    const std::optional<QString> loginText = controllerFailure();
    ASSERT_TRUE(loginText);
    EXPECT_EQ(*loginText, localisation.tr("auth.errors.invalid_credentials"));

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
        EXPECT_NE(refusal.code(), "internal-error");
        EXPECT_EQ(AuthErrorText::forCode(refusal.code(), localisation), loginText);
    }
    // Projects without enumeration protection still tell the two apart; the text does not.
    for (const char* older : {"wrong-password", "user-not-found"}) {
        SCOPED_TRACE(older);
        EXPECT_EQ(AuthErrorText::forCode(older, localisation), loginText);
    }
    EXPECT_EQ(AuthErrorText::forCode("requires-recent-login", localisation), std::nullopt);
}

TEST_F(AuthErrorTextTest, ADisabledAccountIsRefusedWithItsOwnTextAndNothingIsKept) {
    createUser("bea@example.org", "pass-1234");
    ASSERT_EQ(backend.post("/control/users/disable", {{"email", "bea@example.org"}}).status, 200);
    runTask(controller().signInWithEmail("bea@example.org", "pass-1234"));
    EXPECT_EQ(controllerFailure(), localisation.tr("auth.errors.user_disabled"));
    EXPECT_FALSE(runTask(auth.currentUser()));
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_FALSE(secureStorage.entries.contains("password"));
    EXPECT_TRUE(logged("[REPO] signInWithEmailAndPassword: Échec Firebase: " +
                       localisation.tr("auth.errors.user_disabled")));
}

} // namespace QV_UNIT_ID
} // namespace
