#pragma once

#include "state/provider_container.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace quorvantis::auth {

// Whether the person at the machine is the signed-in user, for the unlock screen and the vault's gates:
// the device's own verification where it has one, else the account's password checked by a fresh
// sign-in at the backend.
class PersonVerification {
public:
    enum class Verdict { verified, refused, cancelled, wrongPassword, unreachable };
    // Which explanation the password dialog gives.
    enum class Because { noDeviceVerification, deviceVerificationFailed };

    static QCoro::Task<Verdict> verify(framework::state::ProviderContainer& container,
                                       QPointer<QWidget> parent);
    // The account's password, asked in a dialog over parent. Verified only while the same account is still
    // signed in once the backend has answered.
    static QCoro::Task<Verdict> withAccountPassword(framework::state::ProviderContainer& container,
                                                    QPointer<QWidget> parent, Because because);
};

} // namespace quorvantis::auth
