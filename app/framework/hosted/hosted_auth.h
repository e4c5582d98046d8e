#pragma once

#include "hosted/action_code_settings.h"
#include "hosted/enrolled_factor.h"
#include "hosted/hosted_backend_options.h"
#include "hosted/hosted_user.h"
#include "quorvantis/channels/event_channel.h"
#include "quorvantis/channels/method_channel.h"

#include <QList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework {

// The hosted authentication through its plugin. Failures throw HostedServiceError with the plugin's code.
class HostedAuth {
public:
    HostedAuth(channels::BinaryMessenger& messenger, HostedBackendOptions options);

    // Restores the session kept from an earlier run; the user signed in now, if any.
    QCoro::Task<std::optional<HostedUser>> initialize();
    QCoro::Task<std::optional<HostedUser>> currentUser();
    QCoro::Task<HostedUser> signInWithCustomToken(const QString& token);
    QCoro::Task<HostedUser> createUserWithEmailAndPassword(const QString& email, const QString& password);
    QCoro::Task<HostedUser> reauthenticateWithPassword(const QString& email, const QString& password);
    QCoro::Task<> sendPasswordResetEmail(const QString& email);
    QCoro::Task<> sendEmailVerification(const ActionCodeSettings& settings);
    QCoro::Task<HostedUser> reload();
    QCoro::Task<> signOut();
    // A cached token while it has more than a few minutes left, else a refreshed one.
    QCoro::Task<QString> idToken(bool forceRefresh = false);
    QCoro::Task<QList<EnrolledFactor>> enrolledFactors();
    // The verification id of the SMS code sent to the phone.
    QCoro::Task<QString> startPhoneEnrollment(const QString& phoneNumber);
    QCoro::Task<> finishPhoneEnrollment(const QString& verificationId, const QString& smsCode,
                                        const QString& displayName = {});

    // The current user (or none) first, then one event per sign-in and sign-out.
    [[nodiscard]] channels::EventChannel::Subscription
    userChanges(std::function<void(const std::optional<HostedUser>&)> onUser,
                std::function<void(const QString& code, const QString& message)> onError = {});

private:
    QCoro::Task<QCborValue> invoke(const QString& method, QCborMap arguments = {});
    QCoro::Task<HostedUser> signedIn(const QString& method, QCborMap arguments);

    channels::MethodChannel m_channel;
    channels::EventChannel m_userChanges;
    HostedBackendOptions m_options;
};

} // namespace quorvantis::framework
