/*
 * Turns each authentication operation into a named call on the plugin's method channel and decodes
 * the reply. The calls share one private invoke; those that must end with a user also go through
 * signedIn, which throws when the reply holds none. The backend options are kept from construction
 * and reach the plugin through initialize. Changes of user arrive separately, over an event
 * channel.
 */
#include "hosted/hosted_auth.h"

#include "hosted/channel_call.h"
#include "hosted/hosted_service_error.h"

#include <QCborArray>

namespace quorvantis::framework {

HostedAuth::HostedAuth(channels::BinaryMessenger& messenger, HostedBackendOptions options)
    : m_channel(messenger, QStringLiteral("quorvantis/firebase_auth"))
    , m_userChanges(messenger, QStringLiteral("quorvantis/firebase_auth/user_changes"))
    , m_options(std::move(options)) {}

// The method name is held by reference, so callers await the call in the same expression that
// creates the name; the temporary then lives until the reply is in.
QCoro::Task<QCborValue> HostedAuth::invoke(const QString& method, QCborMap arguments) {
    co_return co_await ChannelCall::invoke(m_channel, method, std::move(arguments));
}

QCoro::Task<HostedUser> HostedAuth::signedIn(const QString& method, QCborMap arguments) {
    const auto user = HostedUser::fromValue(co_await invoke(method, std::move(arguments)));
    // A reply without a user becomes an error here, so callers with a plain HostedUser result need
    // no empty case.
    if (!user) {
        throw HostedServiceError(QStringLiteral("internal-error"),
                                 QStringLiteral("The sign-in gave no user."));
    }
    co_return *user;
}

QCoro::Task<std::optional<HostedUser>> HostedAuth::initialize() {
    const QCborMap arguments{{QStringLiteral("options"), m_options.toMap()}};
    // No restored session is a normal outcome, so this decodes the reply itself and gives an empty
    // optional where signedIn would throw.
    co_return HostedUser::fromValue(co_await invoke(QStringLiteral("initialize"), arguments));
}

QCoro::Task<std::optional<HostedUser>> HostedAuth::currentUser() {
    co_return HostedUser::fromValue(co_await invoke(QStringLiteral("currentUser")));
}

QCoro::Task<HostedUser> HostedAuth::signInWithCustomToken(const QString& token) {
    // The token is copied into the map before the first suspension, so the caller's string need
    // not outlive the call. The other methods with text parameters do the same.
    const QCborMap arguments{{QStringLiteral("token"), token}};
    co_return co_await signedIn(QStringLiteral("signInWithCustomToken"), arguments);
}

QCoro::Task<HostedUser> HostedAuth::createUserWithEmailAndPassword(const QString& email,
                                                                   const QString& password) {
    const QCborMap arguments{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    co_return co_await signedIn(QStringLiteral("createUserWithEmailAndPassword"), arguments);
}

QCoro::Task<HostedUser> HostedAuth::reauthenticateWithPassword(const QString& email,
                                                               const QString& password) {
    const QCborMap arguments{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    co_return co_await signedIn(QStringLiteral("reauthenticateWithPassword"), arguments);
}

QCoro::Task<> HostedAuth::sendPasswordResetEmail(const QString& email) {
    const QCborMap arguments{{QStringLiteral("email"), email}};
    // The reply carries nothing that is used, but awaiting it lets a failure reach the caller as
    // an exception.
    co_await invoke(QStringLiteral("sendPasswordResetEmail"), arguments);
}

QCoro::Task<> HostedAuth::sendEmailVerification(const ActionCodeSettings& settings) {
    const QCborMap arguments{{QStringLiteral("actionCodeSettings"), settings.toMap()}};
    co_await invoke(QStringLiteral("sendEmailVerification"), arguments);
}

QCoro::Task<HostedUser> HostedAuth::reload() {
    // Goes through signedIn although nobody signs in: with no user in the reply it throws
    // "internal-error" rather than giving an empty result.
    co_return co_await signedIn(QStringLiteral("reload"), QCborMap());
}

QCoro::Task<> HostedAuth::signOut() {
    co_await invoke(QStringLiteral("signOut"));
}

QCoro::Task<QString> HostedAuth::idToken(bool forceRefresh) {
    const QCborMap arguments{{QStringLiteral("forceRefresh"), forceRefresh}};
    // A reply that is not a text comes back as an empty string, not as an error.
    co_return (co_await invoke(QStringLiteral("getIdToken"), arguments)).toString();
}

QCoro::Task<QList<EnrolledFactor>> HostedAuth::enrolledFactors() {
    const QCborArray list = (co_await invoke(QStringLiteral("enrolledFactors"))).toArray();
    QList<EnrolledFactor> factors;
    // A reply that is not an array gives an empty list. An entry that is not a map is not skipped:
    // it becomes a factor with empty texts and no enrolment time.
    for (const QCborValue& entry : list) {
        factors.append(EnrolledFactor::fromMap(entry.toMap()));
    }
    co_return factors;
}

QCoro::Task<QString> HostedAuth::startPhoneEnrollment(const QString& phoneNumber) {
    const QCborMap arguments{{QStringLiteral("phoneNumber"), phoneNumber}};
    // The returned id has to be kept by the caller and passed to finishPhoneEnrollment with the
    // code from the SMS; this object does not store it.
    co_return (co_await invoke(QStringLiteral("startPhoneEnrollment"), arguments)).toString();
}

QCoro::Task<> HostedAuth::finishPhoneEnrollment(const QString& verificationId, const QString& smsCode,
                                                const QString& displayName) {
    // The display name is sent even when left at its default, as an empty text.
    const QCborMap arguments{{QStringLiteral("verificationId"), verificationId},
                             {QStringLiteral("smsCode"), smsCode},
                             {QStringLiteral("displayName"), displayName}};
    co_await invoke(QStringLiteral("finishPhoneEnrollment"), arguments);
}

channels::EventChannel::Subscription
HostedAuth::userChanges(std::function<void(const std::optional<HostedUser>&)> onUser,
                        std::function<void(const QString&, const QString&)> onError) {
    // Each event is decoded as a user reply is, so an event without a user reaches onUser as an
    // empty optional. The callbacks are copied into the handlers, and the caller must hold the
    // returned subscription to keep control of the stream.
    return m_userChanges.listen({},
                                {[onUser](const QCborValue& event) { onUser(HostedUser::fromValue(event)); },
                                 [onError](const QString& code, const QString& message, const QCborValue&) {
                                     // onError is optional, and calling an empty std::function
                                     // would throw std::bad_function_call.
                                     if (onError) {
                                         onError(code, message);
                                     }
                                 },
                                 {}});
}

} // namespace quorvantis::framework
