#pragma once

#include <QCoroTask>
#include <QString>

namespace quorvantis::framework {

// The texts of a prompt the facility draws itself (the Linux plugin's), in the interface's language; an
// empty one leaves the facility's own.
struct LocalVerificationPromptTexts {
    QString title;
    QString user;
    QString password;
    QString cancel;
    QString confirm;
    QString failure;
};

// How a local verification prompt behaves; every field is what the caller asks of the facility.
struct LocalVerificationOptions {
    bool useErrorDialogs = true;
    bool stickyAuth = false;
    bool sensitiveTransaction = true;
    bool biometricOnly = false;
    LocalVerificationPromptTexts promptTexts = {};
};

// The platform's verification of the person at the machine (Windows Hello on Windows). Failures of the
// facility itself are thrown; a refused or cancelled prompt is a false answer.
class LocalVerification {
public:
    virtual ~LocalVerification() = default;

    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    virtual QCoro::Task<bool> authenticate(QString localizedReason, LocalVerificationOptions options) = 0;
};

} // namespace quorvantis::framework
