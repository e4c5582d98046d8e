#pragma once

#include "billing/referral_apply_result.h"

#include <QString>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// What entering a code ended with, in the interface's language; credits granted at once are counted in
// the text.
QString referralOutcomeMessage(const framework::Localisation& texts, const ReferralApplyResult& result);

} // namespace quorvantis::billing
