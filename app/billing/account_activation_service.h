#pragma once

#include "billing/account_activation_result.h"
#include "billing/referral_service.h"
#include "shell/store/secure_box_store.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace quorvantis::billing {

// Activates each account once from this machine: the box remembers, per user, that the backend confirmed
// it, so the request is sent only until then.
class AccountActivationService {
public:
    AccountActivationService(std::shared_ptr<ReferralService> referrals,
                             std::shared_ptr<shell::SecureBoxStore> store);

    // "account_activated_" + uid.
    static QString activationFlagKey(const QString& uid);

    // None without a request when the box says the user was activated; else the backend's answer (none on
    // a failure), the flag stored first when it confirms the activation. Fails only when the box cannot
    // be read or written.
    QCoro::Task<std::optional<AccountActivationResult>> activateAccountOnce(QString uid);

private:
    std::shared_ptr<ReferralService> m_referrals;
    std::shared_ptr<shell::SecureBoxStore> m_store;
};

} // namespace quorvantis::billing
