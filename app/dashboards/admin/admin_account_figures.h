#pragma once

#include "dashboards/admin/admin_account.h"

#include <QString>

namespace quorvantis::dashboards {

// The numbers an account card writes: texts through DecimalText, never the locale.
class AdminAccountFigures {
public:
    // Above this share of its quota, an account's storage is drawn in the warning colour.
    static constexpr double kNearlyFullRatio = 0.85;

    // "450.0 QRV", "8.5 QRV".
    static QString balanceText(double creditBalance);
    // Used over allowed storage, clamped to 0..1.
    static double storageRatio(const AdminAccount& account);
    // 100 x ratio, whole. The product is rounded to 9 decimals before the cut, so 0.29 gives 29 and not
    // the 28 that the binary 28.999999999999996 would.
    static int wholePercent(double ratio);
    // DD/MM/YYYY.
    static QString dateText(const QDateTime& createdAt);
};

} // namespace quorvantis::dashboards
