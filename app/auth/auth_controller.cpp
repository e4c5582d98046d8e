/*
 * Runs the sign-in, sign-up, password reset and sign-out that screens start, each going from
 * loading to a user, no user or an error. The repositories do the awaited work: a refused sign-in
 * comes back as a value, while a thrown exception is caught here, and both become the error state.
 * A successful sign-in or sign-up unlocks the session before it publishes the user. Sign-out
 * attempts every clean-up step, locks the session and only then publishes its outcome.
 */
#include "auth_controller.h"

#include "auth_providers.h"
#include "errors/app_exception.h"
#include "hosted/hosted_auth_provider.h"
#include "id_token_cache.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/startup/stack_trace.h"
#include "shell/store/secure_box_providers.h"

namespace quorvantis::auth {

namespace {

using framework::state::AsyncValue;
using State = std::optional<AppUser>;

// The failure of one step, or none; a task's result cannot be an exception_ptr itself.
struct StepOutcome {
    // Null when the step succeeded.
    std::exception_ptr failure;
};

// Runs one step of the sign-out and gives its failure instead of throwing it, so the next steps still run.
template <typename Make> QCoro::Task<StepOutcome> attempt(Make make) {
    // The callable was taken by value, so it and its captures stay in this coroutine's frame while
    // the task it makes is awaited.
    try {
        co_await make();
        co_return StepOutcome{};
    } catch (const std::exception&) {
        // Only exceptions derived from std::exception become an outcome; another type would leave
        // through the task and end the sign-out early.
        co_return StepOutcome{std::current_exception()};
    }
}

void keepFirst(std::exception_ptr& first, const StepOutcome& next) {
    // If the first step fails with A and the third with B, the result stays A; if only the third
    // fails, it becomes B. A successful step assigns null to null, which changes nothing.
    if (!first) {
        first = next.failure;
    }
}

std::optional<AuthFailure> failureOf(const SignInResult& result) {
    return result.fold([](const AuthFailure& failure) { return std::optional<AuthFailure>(failure); },
                       [](const framework::HostedUser&) { return std::optional<AuthFailure>(); });
}

// A Left gives an empty AppUser, so callers rule out a failure with failureOf first.
AppUser userOf(const SignInResult& result) {
    return result.fold([](const AuthFailure&) { return AppUser(); },
                       [](const framework::HostedUser& user) { return AppUser::fromHostedUser(user); });
}

} // namespace

AuthController::AuthController(Log log)
    : m_log(std::move(log)) {}

QCoro::Task<std::optional<AppUser>> AuthController::build() {
    framework::HostedAuth& hostedAuth = *ref().read(framework::hostedAuthProvider);
    // A user found here becomes the first state, but the session is not unlocked on this path.
    const std::optional<framework::HostedUser> user = co_await hostedAuth.initialize();
    co_return user ? std::optional<AppUser>(AppUser::fromHostedUser(*user)) : std::nullopt;
}

void AuthController::setLoading() {
    setState(AsyncValue<State>::loading());
}

void AuthController::setUser(std::optional<AppUser> user) {
    setState(AsyncValue<State>::data(std::move(user)));
}

void AuthController::setError(std::exception_ptr error) {
    setState(AsyncValue<State>::error(std::move(error)));
}

void AuthController::setUnlocked(bool unlocked) {
    ref().notifier(sessionUnlockedProvider).setState(unlocked);
}

QCoro::Task<> AuthController::signInWithEmail(QString email, QString password) {
    // Held until the coroutine ends, because the lines after each co_await still use this object.
    const auto self = retain();
    m_log(QStringLiteral("[AUTH] signInWithEmail: Début."));
    setLoading();
    try {
        const auto repository = ref().read(authRepositoryProvider);
        const auto localAuth = ref().read(localAuthRepositoryProvider);
        // No hosted session of an earlier user survives a new sign-in.
        m_log(QStringLiteral("[AUTH] signInWithEmail: SignOut préalable (reset session)."));
        // If this throws, the catch below sets the error and the credentials are not sent at all.
        co_await repository->signOut();
        m_log(QStringLiteral("[AUTH] signInWithEmail: SignOut terminé. Appel Firebase signIn."));
        const SignInResult result = co_await repository->signInWithEmailAndPassword(email, password);
        m_log(QStringLiteral("[AUTH] signInWithEmail: Firebase signIn terminé."));
        if (const auto failure = failureOf(result)) {
            m_log(QStringLiteral("[AUTH] signInWithEmail: Échec -> ") + failure->message);
            // AuthFailure does not derive from std::exception, so code that rethrows this error
            // must catch it by its own type. In return the second-factor fields reach the screen
            // along with the message.
            setError(std::make_exception_ptr(*failure));
            co_return;
        }
        const AppUser user = userOf(result);
        m_log(
            QStringLiteral("[AUTH] signInWithEmail: Succès Firebase. Sauvegarde credentials biométriques."));
        // Reached only after a success: a refused password and a second-factor challenge are both
        // a Left, and leave the stored pair as it was.
        co_await localAuth->storeCredential(QString::fromLatin1(kEmailEntry), email);
        co_await localAuth->storeCredential(QString::fromLatin1(kPasswordEntry), password);
        // Unlocking comes before setUser, so whoever reacts to the new user already finds the
        // session open.
        setUnlocked(true);
        m_log(QStringLiteral("[AUTH] signInWithEmail: Terminé avec succès. UID=") + user.uid);
        setUser(user);
    } catch (const std::exception& error) {
        m_log(QStringLiteral("[AUTH] signInWithEmail: EXCEPTION INATTENDUE: ") +
              QString::fromUtf8(error.what()) + QLatin1Char('\n') + shell::currentStackTrace());
        setError(std::current_exception());
    }
}

QCoro::Task<> AuthController::signInWithBiometrics() {
    const auto self = retain();
    setLoading();
    try {
        // quickLogin sets the final state on each path where it returns, so only a throw is left
        // to settle here.
        co_await quickLogin();
    } catch (const std::exception&) {
        setError(std::current_exception());
    }
}

QCoro::Task<> AuthController::quickLogin() {
    const auto repository = ref().read(authRepositoryProvider);
    const auto localAuth = ref().read(localAuthRepositoryProvider);
    const framework::Localisation& localisation = *ref().read(framework::localisationProvider);
    const bool verified = co_await localAuth->authenticateWithBiometrics();
    if (!verified) {
        // A failed check also ends the hosted session, but keeps the stored credentials for a
        // later attempt. If the sign-out itself throws, its exception becomes the error instead of
        // the biometric one.
        co_await repository->signOut();
        setError(std::make_exception_ptr(
            framework::AppException(localisation.tr("ui.auth_controller.biometric_authentication_failed"))));
        co_return;
    }
    const auto email = co_await localAuth->readStoredCredential(QString::fromLatin1(kEmailEntry));
    const auto password = co_await localAuth->readStoredCredential(QString::fromLatin1(kPasswordEntry));
    // Both entries are needed; with only the email stored, no request is sent. Unlike a failed
    // check, this path does not sign out.
    if (!email || !password) {
        setError(std::make_exception_ptr(framework::AppException(
            localisation.tr("ui.auth_controller.no_credentials_stored_for_biometric"))));
        co_return;
    }
    // The stored credentials are used as they are: no prior sign-out, and they are not stored again.
    settleSignIn(co_await repository->signInWithEmailAndPassword(*email, *password));
}

void AuthController::settleSignIn(const SignInResult& result) {
    if (const auto failure = failureOf(result)) {
        // A failure returns before the unlock, so the flag keeps its earlier value.
        setError(std::make_exception_ptr(*failure));
        return;
    }
    setUnlocked(true);
    setUser(userOf(result));
}

QCoro::Task<> AuthController::signUp(QString email, QString password) {
    const auto self = retain();
    setLoading();
    try {
        // The email and password are not stored after a sign-up, so signing up does not by itself
        // prepare signInWithBiometrics.
        settleSignIn(co_await ref().read(authRepositoryProvider)->signUp(email, password));
    } catch (const std::exception&) {
        setError(std::current_exception());
    }
}

QCoro::Task<> AuthController::resetPassword(QString email) {
    const auto self = retain();
    setLoading();
    try {
        const ResetResult result = co_await ref().read(authRepositoryProvider)->resetPassword(email);
        // The optional is set exactly when the result is a Left, so even a failure with an empty
        // message counts as one.
        const std::optional<QString> failure =
            result.fold([](const QString& message) { return std::optional<QString>(message); },
                        [](std::monostate) { return std::optional<QString>(); });
        if (failure) {
            setError(std::make_exception_ptr(framework::AppException(*failure)));
        } else {
            // A reset signs nobody in, yet the loading state has to be replaced, so success is
            // published as no user.
            setUser(std::nullopt);
        }
    } catch (const std::exception&) {
        setError(std::current_exception());
    }
}

void AuthController::setSignedInUser(AppUser user) {
    setUser(std::move(user));
}

QCoro::Task<> AuthController::signOut() {
    const auto self = retain();
    setLoading();
    // The provider is read inside the step, so a throw from the read is collected like one from
    // the sign-out.
    std::exception_ptr failure =
        (co_await attempt([this] { return ref().read(authRepositoryProvider)->signOut(); })).failure;
    // Each entry has its own attempt, so a failure to delete the email does not leave the password
    // behind.
    for (const char* entry : {kEmailEntry, kPasswordEntry}) {
        const auto deleteEntry = [this, entry] {
            return ref()
                .read(localAuthRepositoryProvider)
                ->deleteStoredCredential(QString::fromLatin1(entry));
        };
        keepFirst(failure, co_await attempt(deleteEntry));
    }
    // The stream's own clean-up misses the token when the hosted sign-out failed before announcing it.
    keepFirst(failure, co_await attempt([this] {
                  return ref()
                      .read(shell::secureBoxStoreProvider)
                      ->deleteBoxKey(QString::fromLatin1(IdTokenCache::kEntryKey));
              }));
    // Locking waits for the steps but does not depend on their success. If only the hosted
    // sign-out fails, the entries are gone and the session is locked, and the state still shows
    // that failure.
    setUnlocked(false);
    if (failure) {
        setError(failure);
    } else {
        setUser(std::nullopt);
    }
}

} // namespace quorvantis::auth
