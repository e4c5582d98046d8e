/*
 * Sorts checkout error codes and turns them into localised text. The two functions are
 * independent: one looks only at the code's prefix, the other looks for an exact match in a small
 * table.
 */
#include "billing/checkout_error_message.h"

#include "localisation/localisation.h"
#include "localisation/translation_key.h"

#include <array>
#include <utility>

namespace quorvantis::billing {

namespace {

using framework::translationKey;

// Each known code is paired with its translation key; the array's size is part of its type, so
// adding a row means raising the 5.
constexpr std::array<std::pair<const char*, const char*>, 5> kRejectedCodeTexts{{
    {"promo_invalid", translationKey("ui.billing_screen.erreur_promo_invalid")},
    {"promo_already_used", translationKey("ui.billing_screen.erreur_promo_already_used")},
    {"promo_exhausted", translationKey("ui.billing_screen.erreur_promo_exhausted")},
    {"affiliate_own_code", translationKey("ui.billing_screen.erreur_affiliate_own_code")},
    {"affiliate_referral_conflict", translationKey("ui.billing_screen.erreur_affiliate_referral_conflict")},
}};

} // namespace

bool isRejectedCodeError(const QString& code) {
    // The prefix test is wider than the table: "promo_other" counts as a rejected code, yet
    // checkoutErrorMessage gives it the general text.
    return code.startsWith(QLatin1String("promo_")) || code.startsWith(QLatin1String("affiliate_"));
}

QString checkoutErrorMessage(const QString& code, const framework::Localisation& texts) {
    for (const auto& [known, key] : kRejectedCodeTexts) {
        if (code == QLatin1String(known)) {
            return texts.tr(key);
        }
    }
    return texts.tr("ui.billing_screen.erreur_lors_du_lancement_de");
}

} // namespace quorvantis::billing
