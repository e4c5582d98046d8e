/*
 * Turns the result of applying a code into one translated text: the outcome selects a translation
 * key, and an applied code that brought credits takes a separate text with their count.
 */
#include "billing/screens/referral_outcome_message.h"

#include "format/decimal_text.h"
#include "localisation/localisation.h"
#include "localisation/translation_key.h"

namespace quorvantis::billing {

namespace {

const char* referralOutcomeKey(ReferralApplyOutcome outcome) {
    using framework::translationKey;
    switch (outcome) {
    case ReferralApplyOutcome::applied:
        return translationKey("referral.applied");
    case ReferralApplyOutcome::invalidCode:
        return translationKey("referral.error_invalid_code");
    case ReferralApplyOutcome::ownCode:
        return translationKey("referral.error_own_code");
    case ReferralApplyOutcome::alreadyApplied:
        return translationKey("referral.error_already_applied");
    case ReferralApplyOutcome::expired:
        return translationKey("referral.error_expired");
    case ReferralApplyOutcome::affiliateAttributed:
        return translationKey("referral.error_affiliate_attributed");
    case ReferralApplyOutcome::rateLimited:
        return translationKey("referral.error_rate_limited");
    case ReferralApplyOutcome::unavailable:
        return translationKey("referral.unavailable");
    // This case leaves the switch for the last return, which also catches a value outside the
    // enumerators. With no default case, a compiler can warn when a new outcome is not handled
    // here.
    case ReferralApplyOutcome::failed:
        break;
    }
    return translationKey("referral.error_failed");
}

} // namespace

QString referralOutcomeMessage(const framework::Localisation& texts, const ReferralApplyResult& result) {
    // With credited at 50 the text gets a count of 50; with 0 an applied code goes on to the plain
    // key below, so no message announces zero credits.
    if (result.outcome == ReferralApplyOutcome::applied && result.credited > 0) {
        return texts.tr("referral.applied_granted",
                        {{QStringLiteral("count"), framework::DecimalText::count(result.credited)}});
    }
    return texts.tr(referralOutcomeKey(result.outcome));
}

} // namespace quorvantis::billing
