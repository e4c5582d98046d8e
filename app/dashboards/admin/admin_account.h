#pragma once

#include <QDateTime>
#include <QString>

namespace quorvantis::dashboards {

// One customer account of the administrator dashboard; a plan adjustment changes its terms in place.
struct AdminAccount {
    QString email;
    // "dax_torel" (professional, on quote), "velmore" (monthly) or "tarsil" (pay per deposit).
    QString plan;
    double creditBalance = 0;
    int monthlyCreditsQuota = 0;
    // 1000 MB make 1 GB.
    double storageUsedMb = 0;
    double storageLimitMb = 0;
    double customPriceEur = 0;
    // Local time.
    QDateTime createdAt;
};

} // namespace quorvantis::dashboards
