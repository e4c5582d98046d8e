#pragma once

#include "platform/local_verification.h"
#include "quorvantis/channels/binary_messenger.h"

namespace quorvantis::framework {

// Local verification through the local-auth plugin. A plugin error, a missing method or an answer that is
// not a bool is thrown as a PlatformException.
class LocalVerificationClient : public LocalVerification {
public:
    explicit LocalVerificationClient(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}

    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<bool> authenticate(QString localizedReason, LocalVerificationOptions options) override;

private:
    QCoro::Task<bool> ask(QString method, QCborValue arguments);

    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
