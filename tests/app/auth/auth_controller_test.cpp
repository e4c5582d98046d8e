/*
 * Drives the authentication controller inside a provider scope and checks the state it ends in
 * together with what the operation left behind: the hosted session, the quick-login entries, the
 * unlocked flag, the cached token and the log. A test runs an operation to its end with runTask
 * and then reads the controller's state, because a failed operation shows as that state's error
 * and not as an exception out of runTask. The fixture lets the controller's first load finish
 * before a test begins. Failing sign-outs come from swapping the plugin, in mid-test, for one
 * whose session store throws on removal.
 */
#include "auth_scope_fixture.h"
#include "errors/app_exception.h"
#include "hosted_error.h"
#include "memory_session_store.h"

#include <functional>

namespace auth = quorvantis::auth;
namespace framework = quorvantis::framework;
namespace runner = quorvantis::runner;
using auth::AppUser;
using auth::AuthFailure;
using framework::HostedUser;
using quorvantis::testing::MemorySessionStore;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// A session store that cannot forget the session, like a keyring that refuses deletions: the plugin's
// sign-out then fails after it has ended the session in memory.
class UndeletableSessionStore : public MemorySessionStore {
public:
    using MemorySessionStore::MemorySessionStore;
    QCoro::Task<> remove(const QString&) override {
        throw runner::firebase::HostedError(QStringLiteral("keychain-error"),
                                            QStringLiteral("cannot delete"));
        // Never reached, but its presence makes the function a coroutine: the throw is then kept
        // in the returned task and comes out where the task is awaited. Without it the exception
        // would leave the call itself, before there was a task.
        co_return;
    }
};

class AuthControllerTest : public quorvantis::testing::AuthScopeFixture {
protected:
    void SetUp() override {
        AuthScopeFixture::SetUp();
        // The first two accounts have no phone number and sign in with the password alone. The
        // number given to rex makes the backend answer his sign-in with a second-factor challenge.
        createUser("pia@example.org", "pass-1234");
        createUser("quinn@example.org", "pass-5678");
        createUser("rex@example.org", "pass-1234", "+33622223333");
        // Ensures that a state read later comes from the operation the test started. A fatal
        // failure in SetUp keeps the test body from running, so no test goes on with a controller
        // that is still loading.
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
    }

    // Asks the hosted authentication and not the controller's state, so a test can tell whether
    // the session itself ended when the state only shows an error.
    bool signedIn() { return runTask(auth.currentUser()).has_value(); }
    std::optional<QString> signedInEmail() {
        const auto user = runTask(auth.currentUser());
        return user ? std::optional<QString>(user->email) : std::nullopt;
    }
    // The error object of the controller's state as T; nothing (and a failed test) for any other state.
    template <typename T> std::optional<T> errorAs() {
        const auto& value = controllerState();
        if (!value.hasError()) {
            ADD_FAILURE() << "the state holds no error";
            return std::nullopt;
        }
        try {
            // The state holds its error as an exception pointer, so rethrowing it is the way to
            // find its type. The handler for T also takes classes derived from T and returns a
            // copy as T.
            std::rethrow_exception(value.error());
        } catch (const T& error) {
            return error;
        } catch (...) {
            ADD_FAILURE() << "the state holds another kind of error";
        }
        return std::nullopt;
    }
    // Returns nothing in two cases: the state has no data, which also fails the test, or it has
    // data without a user, as after a password reset. A test that expects nullopt therefore still
    // proves that the state holds data.
    std::optional<AppUser> user() {
        const auto& value = controllerState();
        EXPECT_TRUE(value.hasData());
        return value.hasData() ? *value.valueOrNull() : std::nullopt;
    }
    void storeQuickLogin(const QString& email, const QString& password) {
        // Goes straight into the fake's entries and not through a write, so secureStorage.writes
        // counts just what the controller stores.
        secureStorage.entries.insert("email", email);
        secureStorage.entries.insert("password", password);
    }
    // The plugin over a session store that refuses deletions, with the same signed-in session.
    void makeSignOutFail() {
        // The old plugin is destroyed first; assigning over it would build the new one while the
        // old one was still attached to the same end of the hub.
        authPlugin.reset();
        authPlugin = std::make_unique<runner::firebase::FirebaseAuthPlugin>(
            hub.hostEnd(), std::make_unique<UndeletableSessionStore>(storedSessions));
        // A new plugin refuses calls until it is initialised, so leaving this out would make every
        // later call fail, and not just the sign-out.
        runTask(auth.initialize());
    }
};

TEST_F(AuthControllerTest, EmailSignInReplacesTheEarlierSessionStoresCredentialsAndUnlocks) {
    // Another user's session and entries are in place first, so the checks show that both are
    // replaced and not merely created.
    signInDirectly("quinn@example.org", "pass-5678");
    storeQuickLogin("quinn@example.org", "pass-5678");
    runTask(controller().signInWithEmail("pia@example.org", "pass-1234"));
    const auto uid = user();
    ASSERT_TRUE(uid);
    EXPECT_EQ(signedInEmail(), "pia@example.org");
    EXPECT_EQ(runTask(auth.currentUser())->uid, uid->uid);
    EXPECT_EQ(secureStorage.entries.value("email"), "pia@example.org");
    EXPECT_EQ(secureStorage.entries.value("password"), "pass-1234");
    EXPECT_TRUE(sessionUnlocked());
    // The log also collects the repository's lines, so only the controller's are kept. Comparing
    // the whole list fixes the order as well: the earlier session ends before the new sign-in
    // starts, and the credentials are saved only after it succeeded.
    const QStringList controllerLines = logLines.filter(QRegularExpression("^\\[AUTH\\]"));
    const QStringList expected = {
        "[AUTH] signInWithEmail: Début.",
        "[AUTH] signInWithEmail: SignOut préalable (reset session).",
        "[AUTH] signInWithEmail: SignOut terminé. Appel Firebase signIn.",
        "[AUTH] signInWithEmail: Firebase signIn terminé.",
        "[AUTH] signInWithEmail: Succès Firebase. Sauvegarde credentials biométriques.",
        "[AUTH] signInWithEmail: Terminé avec succès. UID=" + uid->uid,
    };
    EXPECT_EQ(controllerLines, expected);
    // Takes the unfiltered log, so the repository's lines must not show the password either.
    for (const QString& line : logLines) {
        EXPECT_FALSE(line.contains("pass-1234")) << line.toStdString();
    }
}

TEST_F(AuthControllerTest, SecondFactorChallengeIsTheErrorAndStoresNothing) {
    runTask(controller().signInWithEmail("rex@example.org", "pass-1234"));
    // value() throws on an empty optional, so a state of another kind ends the test here, after
    // errorAs has reported the reason.
    const AuthFailure failure = errorAs<AuthFailure>().value();
    EXPECT_TRUE(failure.isRestMfa);
    EXPECT_EQ(failure.email, "rex@example.org");
    // The password was right, but the sign-in is not complete before the second factor, so nothing
    // may be stored or unlocked yet.
    EXPECT_TRUE(secureStorage.entries.isEmpty());
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_FALSE(signedIn());
    EXPECT_TRUE(logLines.contains("[AUTH] signInWithEmail: Échec -> " + failure.message));
}

TEST_F(AuthControllerTest, QuickLoginUsesTheStoredCredentialsAfterTheVerification) {
    storeQuickLogin("pia@example.org", "pass-1234");
    runTask(controller().signInWithBiometrics());
    EXPECT_TRUE(user());
    EXPECT_EQ(signedInEmail(), "pia@example.org");
    EXPECT_TRUE(sessionUnlocked());
    EXPECT_EQ(secureStorage.writes, 0); // not stored again
    EXPECT_EQ(verification.prompts.size(), 1U);
}

TEST_F(AuthControllerTest, QuickLoginRefusalsBecomeErrorsWithTheirMessage) {
    const struct Case {
        const char* name;
        bool answer;
        bool withCredentials;
        QString password;
        const char* key; // the expected message's key; null: the backend's refusal
        // The refusing step decides whether the earlier session survives: a cancelled verification
        // signs quinn out, while missing entries or a refused password leave the session alone.
        bool signedOut;
    } cases[] = {
        {"verification cancelled", false, true, "pass-1234",
         "ui.auth_controller.biometric_authentication_failed", true},
        {"nothing stored", true, false, "", "ui.auth_controller.no_credentials_stored_for_biometric", false},
        {"password changed elsewhere", true, true, "old-password", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This sign-in bypasses the controller and leaves the session locked, which is why each
        // row can expect sessionUnlocked() to be false afterwards.
        signInDirectly("quinn@example.org", "pass-5678");
        secureStorage.entries.clear();
        if (c.withCredentials) {
            storeQuickLogin("pia@example.org", c.password);
        }
        verification.answer = c.answer;
        runTask(controller().signInWithBiometrics());
        if (c.key != nullptr) {
            EXPECT_EQ(errorAs<framework::AppException>().value().message(), localisation.tr(c.key));
        } else {
            EXPECT_EQ(errorAs<AuthFailure>().value().message, "E-mail ou mot de passe incorrect.");
            EXPECT_EQ(secureStorage.entries.value("password"), c.password); // stale entries stay
        }
        EXPECT_EQ(signedIn(), !c.signedOut);
        EXPECT_FALSE(sessionUnlocked());
        // Ends the session in the rows that keep it. After the cancelled verification nobody is
        // signed in any more, so signOut must also succeed without a session.
        runTask(auth.signOut());
    }
}

TEST_F(AuthControllerTest, SignUpResetAndSetSignedInUser) {
    runTask(controller().signUp("sam@example.org", "pass-9999"));
    const auto created = user();
    ASSERT_TRUE(created);
    EXPECT_EQ(signedInEmail(), "sam@example.org");
    EXPECT_TRUE(sessionUnlocked());

    runTask(controller().signUp("sam@example.org", "pass-9999"));
    EXPECT_EQ(errorAs<AuthFailure>().value().message, localisation.tr("auth.errors.email_in_use"));

    runTask(controller().resetPassword("pia@example.org"));
    EXPECT_EQ(user(), std::nullopt);
    EXPECT_FALSE(backend.lastEmail("pia@example.org").is_null());
    runTask(controller().resetPassword("not-an-address"));
    // The repository reports a refused reset as a bare text, which the controller wraps in an
    // AppException to make it the state's error.
    EXPECT_FALSE(errorAs<framework::AppException>().value().message().isEmpty());

    // No account has this uid: the controller takes the user as given, in a plain call with no
    // task to run.
    controller().setSignedInUser(AppUser{"given-uid"});
    EXPECT_EQ(user(), AppUser{"given-uid"});
}

TEST_F(AuthControllerTest, SignOutClearsCredentialsAndTokenEvenWhenThePluginFails) {
    runTask(controller().signInWithEmail("pia@example.org", "pass-1234"));
    ASSERT_TRUE(sessionUnlocked());
    box.put("firebase_jwt", "cached-token");
    // Swapped in only after the sign-in, because signInWithEmail begins with a sign-out of its
    // own, which this plugin would fail too.
    makeSignOutFail();

    runTask(controller().signOut());
    // The plugin's failure becomes the state's error, but it must not cut the clean-up short:
    // entries, token and lock are still dealt with. The user is signed out as well, since the
    // session ends in memory before the store throws.
    EXPECT_TRUE(errorAs<framework::HostedServiceError>().value().code() == "keychain-error");
    EXPECT_FALSE(secureStorage.entries.contains("email"));
    EXPECT_FALSE(secureStorage.entries.contains("password"));
    EXPECT_FALSE(cachedToken());
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_FALSE(signedIn());

    runTask(controller().signInWithBiometrics());
    EXPECT_EQ(errorAs<framework::AppException>().value().message(),
              localisation.tr("ui.auth_controller.no_credentials_stored_for_biometric"));
}

TEST_F(AuthControllerTest, NoOperationEverLeavesTheStateLoading) {
    using Operation = std::function<QCoro::Task<>(auth::AuthController&)>;
    const Operation emailSignIn = [](auth::AuthController& c) {
        return c.signInWithEmail("pia@example.org", "pass-1234");
    };
    const Operation quickLogin = [](auth::AuthController& c) {
        return c.signInWithBiometrics();
    };
    const Operation signUp = [](auth::AuthController& c) {
        return c.signUp("new@example.org", "pass-1234");
    };
    const Operation reset = [](auth::AuthController& c) {
        return c.resetPassword("pia@example.org");
    };
    const Operation signOut = [](auth::AuthController& c) {
        return c.signOut();
    };
    const struct Case {
        const char* name;
        // Run after the signed-in start is prepared, so that the fault meets the operation under
        // test and not the preparation.
        std::function<void()> inject;
        Operation operation;
        bool error;
        bool endsSession = false;
    } cases[] = {
        {"credentials cannot be stored", [&] { secureStorage.failWrites = true; }, emailSignIn, true},
        {"prior sign-out fails", [&] { makeSignOutFail(); }, emailSignIn, true},
        {"backend refuses",
         [&] {
             addFault({{"path", "/auth/login"}, {"status", 503}});
         },
         emailSignIn, true},
        {"backend answers HTML",
         [&] {
             addFault({{"path", "/auth/login"},
                       {"status", 500},
                       {"body", "<p>down</p>"},
                       {"contentType", "text/html"}});
         },
         emailSignIn, true},
        {"credentials cannot be read", [&] { secureStorage.failReads = true; }, quickLogin, true},
        {"verification facility broken", [&] { verification.failQueries = true; }, quickLogin, true},
        {"verification prompt fails", [&] { verification.failPrompt = true; }, quickLogin, true},
        {"sign-out after a refused verification fails",
         [&] {
             // Both parts are needed: the refused verification makes the quick login sign out, and
             // the swapped plugin makes that sign-out fail.
             verification.answer = false;
             makeSignOutFail();
         },
         quickLogin, true},
        {"hosted sign-in refuses the token",
         [&] {
             // The backend still accepts the password here; the fault hits the next step, where
             // its custom token is exchanged for a session.
             addFault({{"path", "/identitytoolkit.googleapis.com/v1/accounts:signInWithCustomToken"},
                       {"status", 400}});
         },
         quickLogin, true},
        {"account creation refused",
         [&] {
             addFault({{"path", "/identitytoolkit.googleapis.com/v1/accounts:signUp"}, {"status", 500}});
         },
         signUp, true},
        {"reset mail refused",
         [&] {
             addFault({{"path", "/identitytoolkit.googleapis.com/v1/accounts:sendOobCode"}, {"status", 500}});
         },
         reset, true},
        {"credentials cannot be deleted", [&] { secureStorage.failRemoves = true; }, signOut, true, true},
        {"hosted sign-out fails", [&] { makeSignOutFail(); }, signOut, true, true},
        {"token cannot be deleted", [&] { box.failWrites = true; }, signOut, true, true},
        {"plain sign-out", [] {}, signOut, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signInDirectly("pia@example.org", "pass-1234");
        storeQuickLogin("pia@example.org", "pass-1234");
        // Set by hand because signInDirectly does not unlock. Starting from true makes both
        // outcomes visible: a failed sign-in keeps it, a sign-out clears it.
        scope->notifier(auth::sessionUnlockedProvider).setState(true);
        c.inject();
        runTask(c.operation(controller()));
        const auto& value = controllerState();
        EXPECT_FALSE(value.isLoading());
        EXPECT_EQ(value.hasError(), c.error);
        // A failed sign-in leaves the lock as it was; a sign-out always locks.
        EXPECT_EQ(sessionUnlocked(), !c.endsSession);
        // Back to a clean start for the next row.
        secureStorage = quorvantis::testing::FakeSecureStorage();
        verification = quorvantis::testing::FakeLocalVerification();
        box.failWrites = false;
        backend.server->faults().clear();
        // Rebuilt for every row, whether or not the row swapped the plugin. The order counts:
        // initialize() has to precede signOut(), which an uninitialised plugin refuses, and this
        // sign-out needs a store that can delete again.
        authPlugin.reset();
        authPlugin = makeAuthPlugin();
        runTask(auth.initialize());
        runTask(auth.signOut());
    }
}

} // namespace QV_UNIT_ID
} // namespace
