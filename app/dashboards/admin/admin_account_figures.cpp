/*
 * Turns an account's raw values into the texts and numbers shown on its card, as functions without
 * state.
 */
#include "dashboards/admin/admin_account_figures.h"

#include "format/decimal_text.h"

#include <algorithm>
#include <cmath>

namespace quorvantis::dashboards {

QString AdminAccountFigures::balanceText(double creditBalance) {
    return framework::DecimalText::shortest(creditBalance) + QStringLiteral(" QRV");
}

double AdminAccountFigures::storageRatio(const AdminAccount& account) {
    // Written as a negation so that a NaN limit is caught along with zero and negative ones,
    // before the division.
    if (!(account.storageLimitMb > 0)) {
        return 0;
    }
    return std::clamp(account.storageUsedMb / account.storageLimitMb, 0.0, 1.0);
}

int AdminAccountFigures::wholePercent(double ratio) {
    constexpr double kScale = 1e9;
    return int(std::trunc(std::round(100 * ratio * kScale) / kScale));
}

// Day and month are padded to two digits, so 5 March 2024 gives "05/03/2024".
QString AdminAccountFigures::dateText(const QDateTime& createdAt) {
    const QDate date = createdAt.date();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

} // namespace quorvantis::dashboards
