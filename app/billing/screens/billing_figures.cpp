/*
 * Turns billing values into the texts and the ratio that the layouts show, without keeping any
 * state. The usage ratio and the usage text both take their quota from storageLimit, so they agree
 * on the fallback.
 */
#include "billing/screens/billing_figures.h"

#include "billing/format_storage_limit.h"
#include "format/decimal_text.h"
#include "localisation/localisation.h"

#include <QDateTime>
#include <algorithm>

namespace quorvantis::billing {

namespace {

using framework::DecimalText;

// 1024 × 1024 bytes: 1572864 bytes are written as 1.5.
constexpr double kMebibyte = 1048576.0;

} // namespace

QString BillingFigures::balance(double credits) {
    return DecimalText::fixed(credits, 2);
}

// A zero or negative limit becomes the default, which lets usageRatio divide without a check of
// its own.
qint64 BillingFigures::storageLimit(const BillingProfile& profile) {
    return profile.storageLimitBytes < 1 ? BillingProfile::kDefaultStorageLimitBytes
                                         : profile.storageLimitBytes;
}

// 6 GiB used of 5 GiB is 1.2 and comes out as 1; a negative use comes out as 0.
double BillingFigures::usageRatio(const BillingProfile& profile) {
    const double ratio =
        static_cast<double>(profile.storageUsedBytes) / static_cast<double>(storageLimit(profile));
    return std::clamp(ratio, 0.0, 1.0);
}

// Unlike the ratio, the used amount is not capped here, so use beyond the quota is written in
// full.
QString BillingFigures::storageUsage(const BillingProfile& profile, const framework::Localisation& texts,
                                     BillingLayoutForm form) {
    return texts.tr(billingKey(form, "mo"),
                    {{QStringLiteral("sizeUsedMb"),
                      DecimalText::fixed(static_cast<double>(profile.storageUsedBytes) / kMebibyte, 1)},
                     {QStringLiteral("limitGbStr"), formatStorageLimit(storageLimit(profile))}});
}

QString BillingFigures::creditsAdded(const CreditPurchase& purchase) {
    return QStringLiteral("+") + DecimalText::fixed(purchase.creditsAdded, 0) + QStringLiteral(" QRV");
}

QString BillingFigures::amountPaid(const CreditPurchase& purchase) {
    return DecimalText::fixed(purchase.amountPaidEur, 2) + QStringLiteral(" €");
}

// The minus is added in front of the number, so the cost is expected to be positive. A cost of
// 1.25 reads 1.3 on the desktop and 1.25 on mobile.
QString BillingFigures::cost(const CreditConsumption& consumption, BillingLayoutForm form) {
    const int digits = form == BillingLayoutForm::desktop ? 1 : 2;
    return QStringLiteral("-") + DecimalText::fixed(consumption.cost, digits) + QStringLiteral(" QRV");
}

QString BillingFigures::kind(const CreditConsumption& consumption, const framework::Localisation& texts,
                             BillingLayoutForm form) {
    // The match is exact, and any other type is worded as the proof alone.
    if (consumption.anchoringType != QLatin1String("fullArchive")) {
        return texts.tr(billingKey(form, "preuve_seule"));
    }
    // The desktop rows name a full archive in the product's own words, in every language.
    return form == BillingLayoutForm::desktop ? QStringLiteral("Preuve & Fichier")
                                              : texts.tr(billingKey(form, "archive_complete"));
}

QString BillingFigures::rowDate(qint64 timestampMs) {
    // Case matters in this pattern: MM is the month, mm the minutes.
    return QDateTime::fromMSecsSinceEpoch(timestampMs).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace quorvantis::billing
