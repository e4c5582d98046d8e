/*
 * Serves the authentication method channel and a stream of user changes on top of the identity and
 * token REST services. One session is held in memory and mirrored in a SessionStore; initialize()
 * restores it, and until that has finished the other calls fail with "no-app". Later changes go
 * through setSession(), which replaces the session, tells listeners if the user is another one,
 * and then saves or removes the stored copy. Calls made for the signed-in user get their token
 * from idToken(), which refreshes it close to expiry. Since other calls can run during a co_await,
 * several methods check or read the session again afterwards.
 */
#include "firebase_auth_plugin.h"

#include "keychain_session_store.h"
#include "plugin_call.h"
#include "rest_timestamp.h"
#include "token_lifetime.h"

#include <QCborArray>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>

namespace quorvantis::runner::firebase {

namespace {

// Shared by the code table, endsSession() and the disabled-account branches, which must agree on
// the same text.
const QString kUserDisabled = QStringLiteral("user-disabled");

// The SDKs' error codes for the interface's messages, by the name a message starts with: the service may
// add " : " and details after it.
QString authErrorCode(const QString& message) {
    // Several service names may share one code, such as EMAIL_NOT_FOUND and USER_NOT_FOUND.
    // endsSession() compares the codes on the right, so changing one there can also change which
    // refusals sign the user out.
    static const QHash<QString, QString> kCodes = {
        // A wrong password and an unknown address alike, once the project protects against enumeration.
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), QStringLiteral("invalid-credential")},
        {QStringLiteral("USER_DISABLED"), kUserDisabled},
        {QStringLiteral("UNSUPPORTED_FIRST_FACTOR"), QStringLiteral("unsupported-first-factor")},
        {QStringLiteral("EMAIL_EXISTS"), QStringLiteral("email-already-in-use")},
        {QStringLiteral("INVALID_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("MISSING_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("MISSING_PASSWORD"), QStringLiteral("missing-password")},
        {QStringLiteral("WEAK_PASSWORD"), QStringLiteral("weak-password")},
        {QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("USER_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("INVALID_PASSWORD"), QStringLiteral("wrong-password")},
        {QStringLiteral("INVALID_CUSTOM_TOKEN"), QStringLiteral("invalid-custom-token")},
        {QStringLiteral("INVALID_ID_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("user-token-expired")},
        {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), QStringLiteral("requires-recent-login")},
        {QStringLiteral("UNVERIFIED_EMAIL"), QStringLiteral("unverified-email")},
        {QStringLiteral("INVALID_PHONE_NUMBER"), QStringLiteral("invalid-phone-number")},
        {QStringLiteral("INVALID_CODE"), QStringLiteral("invalid-verification-code")},
        {QStringLiteral("INVALID_SESSION_INFO"), QStringLiteral("invalid-verification-id")},
        {QStringLiteral("SESSION_EXPIRED"), QStringLiteral("session-expired")},
        {QStringLiteral("INVALID_OOB_CODE"), QStringLiteral("invalid-action-code")},
        {QStringLiteral("EXPIRED_OOB_CODE"), QStringLiteral("expired-action-code")},
    };
    // The match stops at the first character outside the set: "WEAK_PASSWORD : too short" yields
    // "WEAK_PASSWORD" and so "weak-password". A message that does not start with such a name
    // captures nothing and, like an unlisted name, becomes "internal-error".
    static const QRegularExpression kName(QStringLiteral("^[A-Z0-9_]+"));
    return kCodes.value(kName.match(message).captured(), QStringLiteral("internal-error"));
}

// Refusals after which the stored session is worthless and the user is signed out.
bool endsSession(const QString& code) {
    // Takes the mapped codes, not the service's names. Any other code, "internal-error" included,
    // leaves the session in place.
    return code == QLatin1String("invalid-user-token") || code == QLatin1String("user-token-expired") ||
           code == QLatin1String("user-not-found") || code == kUserDisabled;
}

// When a factor was enrolled, in milliseconds since the epoch: the service writes RFC 3339 (with or without
// a fraction), the local backend once wrote whole seconds; null for anything else.
QCborValue enrollmentTime(const QJsonValue& enrolledAt) {
    const QString text = enrolledAt.toString();
    if (const auto stamp = RestTimestamp::parse(text)) {
        // Integer division drops what is below a millisecond: 1,700,000,000 seconds and
        // 123,456,789 nanoseconds give 1,700,000,000,123.
        return stamp->seconds * 1000 + stamp->nanos / 1000000;
    }
    // Twelve digits at most keep the multiplication by 1000 far inside the 64-bit range.
    static const QRegularExpression kSeconds(QStringLiteral("^[0-9]{1,12}$"));
    if (kSeconds.match(text).hasMatch()) {
        return text.toLongLong() * 1000;
    }
    return QCborValue(nullptr);
}

// Reads a text argument. An absent key, a null and a value of another type are refused alike,
// while an empty string passes and is left to the service to judge.
QString required(const QCborMap& args, const char* key) {
    const QCborValue value = args.value(QLatin1String(key));
    if (!value.isString()) {
        throw HostedError(QStringLiteral("invalid-argument"), QStringLiteral("Missing text argument ") +
                                                                  QLatin1String(key) + QStringLiteral("."));
    }
    return value.toString();
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// When a token given `seconds` to live ends; a lifetime that is not a plain number of seconds makes the reply
// malformed.
qint64 expiryMs(const QJsonValue& seconds, const QString& absent, const QString& service) {
    // The fallback applies whenever the field is not a JSON string, so a lifetime sent as a JSON
    // number counts as absent too.
    const auto lifetime = tokenLifetimeMs(seconds.toString(absent));
    if (!lifetime) {
        throw HostedError(QStringLiteral("internal-error"),
                          QStringLiteral("Malformed reply from ") + service + QStringLiteral("."));
    }
    // The clock is read after the reply has arrived, so the result is late by the reply's travel
    // time; the refresh margin in idToken() has to cover that.
    return nowMs() + *lifetime;
}

} // namespace

FirebaseAuthPlugin::FirebaseAuthPlugin(QvMessengerRef messenger, std::unique_ptr<SessionStore> store)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/firebase_auth"))
    , m_userChanges(m_messenger, QStringLiteral("quorvantis/firebase_auth/user_changes"))
    , m_store(std::move(store)) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& r) {
            // The call is copied into the lambda, since the coroutine may go on after the handler
            // has returned.
            answer(r, [this, call] { return dispatch(call); });
        });
    m_userChanges.setStreamHandler({
        [this](const QCborValue&, const channels::EventSink& sink) -> std::optional<channels::MethodResult> {
            // A listener that comes after initialisation hears the current user at once, null
            // meaning signed out. One that comes earlier is only recorded here and gets its first
            // event from the emitUser() in initialize().
            m_sinks.push_back(sink);
            if (m_initialized) {
                sink.success(m_session ? QCborValue(m_session->userMap()) : QCborValue(nullptr));
            }
            return std::nullopt;
        },
        [this](const QCborValue&) {
            // The cancel callback does not say which sink has ended, so the inactive ones are
            // swept out; emitUser() sweeps again before it sends.
            std::erase_if(m_sinks, [](const channels::EventSink& s) { return !s.isActive(); });
        },
    });
}

FirebaseAuthPlugin::~FirebaseAuthPlugin() {
    // Listeners go first, so a call cancelled next changes nothing anyone hears of.
    m_sinks.clear();
    // Done in the destructor body, while the session and store that a pending call may still touch
    // exist.
    m_rest.close();
}

void FirebaseAuthPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new FirebaseAuthPlugin(QvPluginRegistrarGetMessenger(registrar),
                                          std::make_unique<KeychainSessionStore>());
    // From here the registrar holds the plugin and ends its life through the deleter.
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* p) { delete static_cast<FirebaseAuthPlugin*>(p); });
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::dispatch(channels::MethodCall call) {
    // The arguments and the method name belong to this coroutine's frame. The handlers take args
    // by reference, which works because each is awaited before the frame goes away.
    const QCborMap args = argumentsOf(call);
    const QString& m = call.method;
    if (m == QLatin1String("initialize")) {
        co_return co_await initialize(args);
    }
    if (m == QLatin1String("currentUser")) {
        // Called only for its exception: without it, a caller before initialisation would get null
        // and take the user for signed out.
        options();
        co_return m_session ? QCborValue(m_session->userMap()) : QCborValue(nullptr);
    }
    if (m == QLatin1String("signInWithCustomToken")) {
        co_return co_await signInWithCustomToken(args);
    }
    if (m == QLatin1String("createUserWithEmailAndPassword")) {
        co_return co_await createUser(args);
    }
    if (m == QLatin1String("reauthenticateWithPassword")) {
        co_return co_await reauthenticate(args);
    }
    if (m == QLatin1String("sendPasswordResetEmail")) {
        co_return co_await sendPasswordResetEmail(args);
    }
    if (m == QLatin1String("sendEmailVerification")) {
        co_return co_await sendEmailVerification(args);
    }
    if (m == QLatin1String("reload")) {
        co_return co_await reload();
    }
    if (m == QLatin1String("signOut")) {
        // Needed before setSession(), whose storeKey() reads m_options unchecked. With nobody
        // signed in, signing out emits nothing but still removes the stored entry.
        options();
        co_await setSession(std::nullopt);
        co_return QCborValue(nullptr);
    }
    if (m == QLatin1String("getIdToken")) {
        co_return QCborValue(co_await idToken(args.value(QStringLiteral("forceRefresh")).toBool()));
    }
    if (m == QLatin1String("enrolledFactors")) {
        co_return co_await enrolledFactors();
    }
    if (m == QLatin1String("startPhoneEnrollment")) {
        co_return co_await startPhoneEnrollment(args);
    }
    if (m == QLatin1String("finishPhoneEnrollment")) {
        co_return co_await finishPhoneEnrollment(args);
    }
    throw HostedError(QStringLiteral("not-implemented"),
                      QStringLiteral("Unknown method ") + m + QStringLiteral("."));
}

const HostedOptions& FirebaseAuthPlugin::options() const {
    // Both are tested because initialize() sets the options before it waits for the store; a call
    // arriving in between must not mistake a session still loading for a signed-out user.
    if (!m_options || !m_initialized) {
        throw HostedError(QStringLiteral("no-app"),
                          QStringLiteral("The authentication plugin is not initialised."));
    }
    return *m_options;
}

// The reference points into m_session, which setSession() replaces. Callers therefore copy what
// they need before their next co_await.
const AuthSession& FirebaseAuthPlugin::current() const {
    options();
    if (!m_session) {
        throw HostedError(QStringLiteral("no-current-user"), QStringLiteral("Nobody is signed in."));
    }
    return *m_session;
}

// Project and app are both part of the key, so their sessions do not overwrite each other: project
// "p1" with app "a1" gives "session:p1:a1". The options must be set before this is called.
QString FirebaseAuthPlugin::storeKey() const {
    return QStringLiteral("session:") + m_options->projectId + QLatin1Char(':') + m_options->appId;
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::initialize(const QCborMap& args) {
    const auto options = HostedOptions::fromMap(args.value(QStringLiteral("options")).toMap());
    // A repeated initialize ignores the new options and reports the present user, though options
    // that fromMap() refuses would still fail above.
    if (m_initialized) {
        co_return m_session ? QCborValue(m_session->userMap()) : QCborValue(nullptr);
    }
    // Must precede the load, because storeKey() is built from these options.
    m_options = options;
    const auto stored = co_await m_store->load(storeKey());
    // With nothing stored, or nothing that can be restored, the plugin starts signed out. If the
    // load itself throws, m_initialized stays false and initialize can be called again.
    m_session = stored ? AuthSession::deserialize(*stored) : std::nullopt;
    m_initialized = true;
    // Reaches the listeners that subscribed before the session was known. The restored token has
    // not been checked with the service; an expired one is replaced when idToken() is next asked
    // for it.
    emitUser();
    co_return m_session ? QCborValue(m_session->userMap()) : QCborValue(nullptr);
}

// Posts to the identity service and turns a refusal into a HostedError without touching the
// session. Both parameters are references held across the co_await, so the caller must keep them
// alive until the task is done.
QCoro::Task<QJsonObject> FirebaseAuthPlugin::call(const QString& path, const QJsonObject& body) {
    const RestReply reply =
        co_await m_rest.postJson(options().endpoint(options().identityToolkitUrl, path), body);
    if (!reply.succeeded()) {
        throw HostedError::fromReply(reply, QStringLiteral("the authentication service"), authErrorCode);
    }
    co_return reply.body;
}

QCoro::Task<QJsonObject> FirebaseAuthPlugin::callForUser(const QString& path, const QJsonObject& body) {
    // Copied before the request, so that a refusal arriving late cannot sign out someone who has
    // signed in since.
    const QString uid = current().uid;
    // Carries the error out of the handler, because C++ does not allow co_await inside a catch
    // block.
    std::optional<HostedError> refusal;
    try {
        co_return co_await call(path, body);
    } catch (const HostedError& error) {
        refusal = error;
    }
    // A disabled account is signed out whichever call reports it, as the SDKs do.
    if (refusal->code() == kUserDisabled && m_session && m_session->uid == uid) {
        co_await setSession(std::nullopt);
    }
    throw *refusal;
}

// Builds a session from a sign-in reply. The address and its verified flag come from the caller,
// and a missing expiresIn is read as "0". The values are positional, so swapping two of the texts,
// such as the tokens, would still compile.
AuthSession FirebaseAuthPlugin::sessionFrom(const QJsonObject& reply, const QString& email,
                                            bool emailVerified) const {
    const qint64 expiresAtMs = expiryMs(reply.value(QStringLiteral("expiresIn")), QStringLiteral("0"),
                                        QStringLiteral("the authentication service"));
    return {reply.value(QStringLiteral("localId")).toString(),
            email,
            emailVerified,
            reply.value(QStringLiteral("idToken")).toString(),
            reply.value(QStringLiteral("refreshToken")).toString(),
            expiresAtMs};
}

QCoro::Task<> FirebaseAuthPlugin::setSession(std::optional<AuthSession> session) {
    // Only the uid decides whether listeners are told. A refreshed token or a changed address
    // keeps it, so nothing is emitted; going from "u1" to signed out changes it to the empty
    // string and emits null.
    const QString before = m_session ? m_session->uid : QString();
    // Replaced before the first co_await, so calls that run while the store is busy already see
    // the new session.
    m_session = std::move(session);
    // Listeners hear of the change even when storing it fails; the failure still reaches the caller.
    if ((m_session ? m_session->uid : QString()) != before) {
        emitUser();
    }
    if (m_session) {
        co_await m_store->save(storeKey(), m_session->serialize());
    } else {
        co_await m_store->remove(storeKey());
    }
}

void FirebaseAuthPlugin::emitUser() {
    // Sinks that ended since the last event are dropped first, so the loop does not send to them.
    std::erase_if(m_sinks, [](const channels::EventSink& s) { return !s.isActive(); });
    const QCborValue event = m_session ? QCborValue(m_session->userMap()) : QCborValue(nullptr);
    for (const auto& sink : m_sinks) {
        sink.success(event);
    }
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::signInWithCustomToken(const QCborMap& args) {
    const QJsonObject request{{QStringLiteral("token"), required(args, "token")},
                              {QStringLiteral("returnSecureToken"), true}};
    // Signing in takes two requests, the token exchange and then a lookup of the account. The
    // session is replaced only after both have succeeded, so a refusal of either leaves the
    // present user signed in.
    const QJsonObject reply = co_await call(QStringLiteral("/v1/accounts:signInWithCustomToken"), request);
    AuthSession session = sessionFrom(reply, {}, false);
    // Uses the token just received, not the stored session's. That is also why call() is used:
    // callForUser() would tie a refusal to the user signed in before.
    const QJsonObject lookupRequest{{QStringLiteral("idToken"), session.idToken}};
    const QJsonObject found = co_await call(QStringLiteral("/v1/accounts:lookup"), lookupRequest);
    const QJsonObject user = found.value(QStringLiteral("users")).toArray().first().toObject();
    session.uid = user.value(QStringLiteral("localId")).toString();
    session.email = user.value(QStringLiteral("email")).toString();
    session.emailVerified = user.value(QStringLiteral("emailVerified")).toBool();
    co_await setSession(session);
    co_return m_session->userMap();
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::createUser(const QCborMap& args) {
    const QJsonObject request{{QStringLiteral("email"), required(args, "email")},
                              {QStringLiteral("password"), required(args, "password")},
                              {QStringLiteral("returnSecureToken"), true}};
    const QJsonObject reply = co_await call(QStringLiteral("/v1/accounts:signUp"), request);
    // The address is the one the service reports back, and a new account starts as unverified. A
    // user signed in before is replaced, and listeners hear of the new uid.
    co_await setSession(sessionFrom(reply, reply.value(QStringLiteral("email")).toString(), false));
    co_return m_session->userMap();
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::reauthenticate(const QCborMap& args) {
    // Remembered before the request: the password must prove this user, not merely some valid
    // account.
    const QString uid = current().uid;
    const QJsonObject request{{QStringLiteral("email"), required(args, "email")},
                              {QStringLiteral("password"), required(args, "password")},
                              {QStringLiteral("returnSecureToken"), true}};
    // The address comes from the caller, so a refusal may concern another account than the
    // signed-in one; call() leaves the session alone.
    const QJsonObject reply = co_await call(QStringLiteral("/v1/accounts:signInWithPassword"), request);
    const QString localId = reply.value(QStringLiteral("localId")).toString();
    // A challenge without a localId is accepted as this user's, whereas a finished sign-in without
    // one counts as a mismatch below. Either way this branch throws, and the session keeps its old
    // tokens.
    if (reply.contains(QStringLiteral("mfaPendingCredential"))) {
        // The challenge comes only for a right password; it must still be this user's.
        if (!localId.isEmpty() && localId != uid) {
            throw HostedError(
                QStringLiteral("user-mismatch"),
                QStringLiteral("The credential belongs to another user than the signed-in one."));
        }
        throw HostedError(QStringLiteral("second-factor-required"),
                          QStringLiteral("The account needs its second factor to sign in again."));
    }
    if (localId != uid) {
        throw HostedError(QStringLiteral("user-mismatch"),
                          QStringLiteral("The credential belongs to another user than the signed-in one."));
    }
    // Takes the new tokens but keeps the address and verified flag already known. The uid is the
    // same, so listeners hear nothing.
    co_await setSession(sessionFrom(reply, m_session->email, m_session->emailVerified));
    co_return m_session->userMap();
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::sendPasswordResetEmail(const QCborMap& args) {
    const QJsonObject request{{QStringLiteral("requestType"), QStringLiteral("PASSWORD_RESET")},
                              {QStringLiteral("email"), required(args, "email")}};
    // Needs an initialised plugin but no signed-in user, hence call() and no token.
    co_await call(QStringLiteral("/v1/accounts:sendOobCode"), request);
    co_return QCborValue(nullptr);
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::sendEmailVerification(const QCborMap& args) {
    const QCborMap settings = args.value(QStringLiteral("actionCodeSettings")).toMap();
    // Fails with "no-current-user" before anything is sent when nobody is signed in.
    const QString token = co_await idToken(false);
    QJsonObject body{{QStringLiteral("requestType"), QStringLiteral("VERIFY_EMAIL")},
                     {QStringLiteral("idToken"), token}};
    // Each pair is the caller's key and the service's field name; they differ only in the first
    // two.
    const std::pair<const char*, const char*> kSettings[] = {
        {"url", "continueUrl"},
        {"handleCodeInApp", "canHandleCodeInApp"},
        {"androidPackageName", "androidPackageName"},
        {"androidInstallApp", "androidInstallApp"},
        {"androidMinimumVersion", "androidMinimumVersion"},
        {"iOSBundleId", "iOSBundleId"},
    };
    for (const auto& [from, to] : kSettings) {
        // Absent and null settings are left out of the request, while an explicit false is still
        // sent.
        const QCborValue value = settings.value(QLatin1String(from));
        if (!value.isUndefined() && !value.isNull()) {
            body.insert(QLatin1String(to), value.toJsonValue());
        }
    }
    co_await callForUser(QStringLiteral("/v1/accounts:sendOobCode"), body);
    co_return QCborValue(nullptr);
}

// Fetches the signed-in user's account record and, on the way, finds out whether the session still
// holds. The first attempt uses the kept token and the second a forced refresh. Two refusals, or a
// single one for a disabled account, sign the user out; an error that does not end the session is
// passed on and leaves it as it is.
QCoro::Task<QJsonObject> FirebaseAuthPlugin::lookupCurrent() {
    // Ends the loop early and keeps the service's own refusal, so the caller sees "user-disabled"
    // and not the general "user-token-expired".
    std::optional<HostedError> disabled;
    // A refused token is refreshed once: the service's clock may run ahead of ours. No refresh brings a
    // disabled account back.
    for (int attempt = 0; attempt < 2 && !disabled; ++attempt) {
        // Outside the try on purpose: when the refresh itself is refused, idToken() has already
        // dealt with the session, and its error goes straight to the caller.
        const QString token = co_await idToken(attempt > 0);
        try {
            const QJsonObject request{{QStringLiteral("idToken"), token}};
            const QJsonObject found = co_await call(QStringLiteral("/v1/accounts:lookup"), request);
            co_return found.value(QStringLiteral("users")).toArray().first().toObject();
        } catch (const HostedError& error) {
            if (!endsSession(error.code())) {
                throw;
            }
            if (error.code() == kUserDisabled) {
                disabled = error;
            }
        }
    }
    // Stands after the loop because a catch block cannot co_await.
    co_await setSession(std::nullopt);
    if (disabled) {
        throw *disabled;
    }
    throw HostedError(QStringLiteral("user-token-expired"),
                      QStringLiteral("The session is no longer valid."));
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::reload() {
    const QJsonObject user = co_await lookupCurrent();
    // Copied after the lookup, which may have refreshed the tokens; a copy taken earlier would
    // write the old ones back.
    AuthSession session = current();
    session.email = user.value(QStringLiteral("email")).toString();
    session.emailVerified = user.value(QStringLiteral("emailVerified")).toBool();
    // The uid does not change, so a new address or verified flag reaches the caller through the
    // result and not through the stream.
    co_await setSession(session);
    co_return m_session->userMap();
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::enrolledFactors() {
    const QJsonObject user = co_await lookupCurrent();
    QCborArray factors;
    // An account without factors has no such array, which reads as empty and gives an empty list.
    for (const QJsonValue& info : user.value(QStringLiteral("mfaInfo")).toArray()) {
        const QJsonObject factor = info.toObject();
        factors.append(QCborMap{
            {QStringLiteral("uid"), factor.value(QStringLiteral("mfaEnrollmentId")).toString()},
            {QStringLiteral("factorId"), QStringLiteral("phone")},
            {QStringLiteral("displayName"), factor.value(QStringLiteral("displayName")).toString()},
            {QStringLiteral("phoneNumber"), factor.value(QStringLiteral("phoneInfo")).toString()},
            {QStringLiteral("enrollmentTimestamp"),
             enrollmentTime(factor.value(QStringLiteral("enrolledAt")))},
        });
    }
    co_return factors;
}

// Asks the service to send a code to the phone. The returned id is what finishPhoneEnrollment()
// expects back as "verificationId", together with the code.
QCoro::Task<QCborValue> FirebaseAuthPlugin::startPhoneEnrollment(const QCborMap& args) {
    const QString token = co_await idToken(false);
    const QJsonObject request{{QStringLiteral("idToken"), token},
                              {QStringLiteral("phoneEnrollmentInfo"),
                               QJsonObject{{QStringLiteral("phoneNumber"), required(args, "phoneNumber")}}}};
    const QJsonObject reply =
        co_await callForUser(QStringLiteral("/v2/accounts/mfaEnrollment:start"), request);
    // A missing object at any level reads as an empty one, so the single check for an empty id
    // covers each malformed shape.
    const QString verificationId = reply.value(QStringLiteral("phoneSessionInfo"))
                                       .toObject()
                                       .value(QStringLiteral("sessionInfo"))
                                       .toString();
    if (verificationId.isEmpty()) {
        throw HostedError(QStringLiteral("internal-error"),
                          QStringLiteral("Malformed reply from the authentication service."));
    }
    co_return verificationId;
}

QCoro::Task<QCborValue> FirebaseAuthPlugin::finishPhoneEnrollment(const QCborMap& args) {
    const QString token = co_await idToken(false);
    const QJsonObject request{
        {QStringLiteral("idToken"), token},
        {QStringLiteral("displayName"), args.value(QStringLiteral("displayName")).toString()},
        {QStringLiteral("phoneVerificationInfo"),
         QJsonObject{{QStringLiteral("sessionInfo"), required(args, "verificationId")},
                     {QStringLiteral("code"), required(args, "smsCode")}}}};
    const QJsonObject reply =
        co_await callForUser(QStringLiteral("/v2/accounts/mfaEnrollment:finalize"), request);
    // Read again after the request, so tokens refreshed meanwhile are kept; if the user has signed
    // out by now, this throws "no-current-user".
    AuthSession session = current();
    // Without a new ID token the session's tokens stay as they are. With one, a missing refresh
    // token keeps the old, and a missing lifetime counts as 3600 seconds, an expiry 3,600,000 ms
    // from now.
    if (reply.contains(QStringLiteral("idToken"))) {
        session.idToken = reply.value(QStringLiteral("idToken")).toString();
        session.refreshToken = reply.value(QStringLiteral("refreshToken")).toString(session.refreshToken);
        session.expiresAtMs = expiryMs(reply.value(QStringLiteral("expiresIn")), QStringLiteral("3600"),
                                       QStringLiteral("the authentication service"));
    }
    co_await setSession(session);
    co_return QCborValue(nullptr);
}

// Returns the kept ID token while more than the refresh margin remains, and otherwise trades the
// refresh token for a new one and stores it. A forced refresh skips the first step.
QCoro::Task<QString> FirebaseAuthPlugin::idToken(bool forceRefresh) {
    // A copy, because m_session may be replaced or emptied while the request is under way; its uid
    // is compared with the live session afterwards.
    const AuthSession session = current();
    if (!forceRefresh && session.expiresAtMs - nowMs() > kRefreshMarginMs) {
        co_return session.idToken;
    }
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    // Encoded by hand because QUrlQuery leaves a plus sign as it is, and a form reader takes that
    // for a space: "a+b" has to travel as "a%2Bb".
    form.addQueryItem(QStringLiteral("refresh_token"),
                      QString::fromLatin1(QUrl::toPercentEncoding(session.refreshToken)));
    const QUrl url = options().endpoint(options().secureTokenUrl, QStringLiteral("/v1/token"));
    const RestReply reply = co_await m_rest.postForm(url, form.query(QUrl::FullyEncoded).toUtf8());
    const QString fresh = reply.body.value(QStringLiteral("id_token")).toString();
    if (!reply.succeeded() || fresh.isEmpty()) {
        const HostedError error =
            reply.succeeded()
                ? HostedError(QStringLiteral("internal-error"),
                              QStringLiteral("Malformed reply from the token service."))
                : HostedError::fromReply(reply, QStringLiteral("the token service"), authErrorCode);
        // Signs out only if the refused token's user is still the current one. Other failures keep
        // the session, so a later call can try again.
        if (endsSession(error.code()) && m_session && m_session->uid == session.uid) {
            co_await setSession(std::nullopt);
        }
        throw error;
    }
    // The new token belongs to the user who asked for it. If that user has gone or another has
    // taken their place, it is dropped rather than stored in the wrong session.
    if (!m_session || m_session->uid != session.uid) {
        throw HostedError(QStringLiteral("no-current-user"),
                          QStringLiteral("The user signed out meanwhile."));
    }
    // Starts from the live session and not the copy above, so an address or flag updated during
    // the request is not undone.
    AuthSession updated = *m_session;
    updated.idToken = fresh;
    // The service may hand out a new refresh token; if it does not, the old one stays in use.
    updated.refreshToken = reply.body.value(QStringLiteral("refresh_token")).toString(updated.refreshToken);
    updated.expiresAtMs = expiryMs(reply.body.value(QStringLiteral("expires_in")), QStringLiteral("0"),
                                   QStringLiteral("the token service"));
    // Saved before the token is returned, so a failure to store it reaches the caller as an error,
    // although the session in memory already holds the new token.
    co_await setSession(updated);
    co_return fresh;
}

} // namespace quorvantis::runner::firebase
