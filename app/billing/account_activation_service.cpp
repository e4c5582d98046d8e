/*
 * Asks the backend to activate an account unless a flag in the box, kept per user, shows that it
 * was confirmed before. The flag is read before the request and written only after a confirming
 * answer, so any other outcome leaves the next call free to ask again.
 */
#include "billing/account_activation_service.h"

namespace quorvantis::billing {

namespace {

const QString kActivatedValue = QStringLiteral("true");

} // namespace

AccountActivationService::AccountActivationService(std::shared_ptr<ReferralService> referrals,
                                                   std::shared_ptr<shell::SecureBoxStore> store)
    : m_referrals(std::move(referrals))
    , m_store(std::move(store)) {}

QString AccountActivationService::activationFlagKey(const QString& uid) {
    return QStringLiteral("account_activated_") + uid;
}

QCoro::Task<std::optional<AccountActivationResult>>
AccountActivationService::activateAccountOnce(QString uid) {
    // Both stay alive for the whole call, whatever happens to the provider meanwhile.
    const std::shared_ptr<ReferralService> referrals = m_referrals;
    const std::shared_ptr<shell::SecureBoxStore> store = m_store;
    const QString key = activationFlagKey(uid);
    if (store->readBoxString(key) == kActivatedValue) {
        co_return std::nullopt;
    }
    const std::optional<AccountActivationResult> result = co_await referrals->activateAccount();
    if (result && isAccountActivated(*result)) {
        // Awaited before the answer is returned: a failed write reaches the caller as an
        // exception, although the backend has confirmed.
        co_await store->writeBoxString(key, kActivatedValue);
    }
    co_return result;
}

} // namespace quorvantis::billing
