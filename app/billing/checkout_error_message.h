#pragma once

#include <QString>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// Whether the backend refused the code the user typed (a code beginning with "promo_" or "affiliate_"),
// so the code dialog opens again.
bool isRejectedCodeError(const QString& code);
// What the user reads for a checkout's error code, in the current language; a code compares exactly.
QString checkoutErrorMessage(const QString& code, const framework::Localisation& texts);

} // namespace quorvantis::billing
