#pragma once

#include "billing/referral_status.h"

#include <QCoroTask>

class QWidget;

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::billing {

// Hands the invitation text with the account's code (and its address, when the status has one) to the
// system's share facility; on this desktop that is the clipboard, which the copied toast above button
// confirms. A failure of the platform's side is thrown.
QCoro::Task<> shareReferralCode(framework::state::ProviderContainer& container, ReferralStatus status,
                                QWidget& button);

} // namespace quorvantis::billing
