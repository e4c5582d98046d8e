#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

namespace quorvantis::runner {

// Verification of the person at the machine, on the channel "quorvantis/local_auth": "canCheckBiometrics",
// "isDeviceSupported" (no arguments) and "authenticate" with {"localizedReason", "options":
// {"useErrorDialogs", "stickyAuth", "sensitiveTransaction", "biometricOnly"}}.
//
// On Linux the only way to have the desktop confirm the local user is a polkit authentication agent, and
// polkit only asks about actions declared in a policy file under /usr/share/polkit-1/actions, which needs
// root to install and which the application cannot add at run time. Borrowing another program's action
// would ask for an administrator or for that program's purpose, not for this user. So this build offers no
// local verification: both queries answer false and "authenticate" answers false without showing a prompt.
class LocalAuthPlugin {
public:
    static void registerWith(QvPluginRegistrarRef registrar);

    explicit LocalAuthPlugin(QvMessengerRef messenger);

private:
    void handle(const channels::MethodCall& call, const channels::MethodResponder& responder) const;

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
};

} // namespace quorvantis::runner
