#pragma once

#include <QString>

namespace quorvantis::billing {

// An offer's price: cents as euros in the currency format of language ("9,90 €" in French, "€9.90" in
// English), with that language's separators and digits.
QString formatEuroCents(qint64 cents, const QString& language);

} // namespace quorvantis::billing
