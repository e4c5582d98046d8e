#pragma once

#include "pam_authenticator.h"
#include "pam_verification.h"
#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

namespace quorvantis::runner {

// Verification of the person at the machine, on the channel "quorvantis/local_auth": "canCheckBiometrics",
// "isDeviceSupported" (no arguments) and "authenticate" with {"localizedReason", "options":
// {"useErrorDialogs", "stickyAuth", "sensitiveTransaction", "biometricOnly"}} and, optionally, "texts":
// the prompt's texts in the interface's language ({"title", "user", "password", "cancel", "confirm",
// "failure"}, every one a text).
//
// On Linux the person is the desktop session's own user, verified by PAM as a screen locker does it,
// with the plugin's own prompt. Both queries answer whether PAM can verify that user; "authenticate"
// answers false without a prompt where it cannot, and "busy" while a prompt is open.
class LocalAuthPlugin {
public:
    static void registerWith(QvPluginRegistrarRef registrar);

    explicit LocalAuthPlugin(QvMessengerRef messenger,
                             PamAuthenticator authenticator = PamAuthenticator::forSessionUser());

    const PamVerification& verification() const { return m_verification; }

private:
    void handle(const channels::MethodCall& call, const channels::MethodResponder& responder);
    void authenticate(const QCborValue& arguments, const channels::MethodResponder& responder);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    PamVerification m_verification;
};

} // namespace quorvantis::runner
