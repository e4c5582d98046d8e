/*
 * Turns whole cents into euros (990 becomes 9.9) and leaves symbol, separators and digits to the
 * locale formatter.
 */
#include "billing/screens/format_euro_cents.h"

#include "format/locale_format.h"

namespace quorvantis::billing {

QString formatEuroCents(qint64 cents, const QString& language) {
    return framework::LocaleFormat::formatCurrency(static_cast<double>(cents) / 100.0, QStringLiteral("EUR"),
                                                   language);
}

} // namespace quorvantis::billing
