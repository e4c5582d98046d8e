#pragma once

#include "auth_session.h"
#include "hosted_options.h"
#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/event_channel.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"
#include "rest_client.h"
#include "session_store.h"

#include <QCborValue>
#include <QJsonObject>
#include <memory>
#include <optional>
#include <vector>

namespace quorvantis::runner::firebase {

// "quorvantis/firebase_auth" over the hosted authentication's REST interface, and the stream of
// signed-in-user changes on "quorvantis/firebase_auth/user_changes" (the current user first, then every
// sign-in and sign-out). The session survives restarts in the session store.
class FirebaseAuthPlugin {
public:
    // An ID token this close to its expiry is refreshed before it is handed out.
    static constexpr qint64 kRefreshMarginMs = 5 * 60 * 1000;

    FirebaseAuthPlugin(QvMessengerRef messenger, std::unique_ptr<SessionStore> store);
    ~FirebaseAuthPlugin();
    FirebaseAuthPlugin(const FirebaseAuthPlugin&) = delete;
    FirebaseAuthPlugin& operator=(const FirebaseAuthPlugin&) = delete;
    static void registerWith(QvPluginRegistrarRef registrar);

private:
    QCoro::Task<QCborValue> dispatch(channels::MethodCall call);
    QCoro::Task<QCborValue> initialize(const QCborMap& args);
    QCoro::Task<QCborValue> signInWithCustomToken(const QCborMap& args);
    QCoro::Task<QCborValue> createUser(const QCborMap& args);
    QCoro::Task<QCborValue> reauthenticate(const QCborMap& args);
    QCoro::Task<QCborValue> sendPasswordResetEmail(const QCborMap& args);
    QCoro::Task<QCborValue> sendEmailVerification(const QCborMap& args);
    QCoro::Task<QCborValue> reload();
    QCoro::Task<QCborValue> enrolledFactors();
    QCoro::Task<QCborValue> startPhoneEnrollment(const QCborMap& args);
    QCoro::Task<QCborValue> finishPhoneEnrollment(const QCborMap& args);
    QCoro::Task<QString> idToken(bool forceRefresh);

    // A successful reply of an accounts or second-factor method, or a thrown HostedError.
    QCoro::Task<QJsonObject> call(const QString& path, const QJsonObject& body);
    // A call made with the signed-in user's ID token; a refusal because the account is disabled also ends
    // the session.
    QCoro::Task<QJsonObject> callForUser(const QString& path, const QJsonObject& body);
    QCoro::Task<QJsonObject> lookupCurrent();
    // Replaces the session, stores it, and tells listeners when the signed-in user changed.
    QCoro::Task<> setSession(std::optional<AuthSession> session);
    AuthSession sessionFrom(const QJsonObject& reply, const QString& email, bool emailVerified) const;
    const HostedOptions& options() const;
    const AuthSession& current() const;
    QString storeKey() const;
    void emitUser();

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    channels::EventChannel m_userChanges;
    std::unique_ptr<SessionStore> m_store;
    RestClient m_rest;
    std::optional<HostedOptions> m_options;
    std::optional<AuthSession> m_session;
    bool m_initialized = false;
    std::vector<channels::EventSink> m_sinks;
};

} // namespace quorvantis::runner::firebase
