#pragma once

#include "billing/billing_profile.h"
#include "billing/credit_consumption.h"
#include "billing/credit_purchase.h"
#include "billing/screens/billing_layout_form.h"

#include <QString>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// The figures both billing layouts write, whatever the interface language: "." as the decimal point, no
// grouping, halves away from zero.
class BillingFigures {
public:
    // The balance with two decimals ("7.00").
    static QString balance(double credits);
    // The quota the page counts against: 5 GiB when the profile gives none (below 1 byte).
    static qint64 storageLimit(const BillingProfile& profile);
    // Used over the quota, within 0 to 1.
    static double usageRatio(const BillingProfile& profile);
    // "<used MB with one decimal> / <quota>" in the layout's words.
    static QString storageUsage(const BillingProfile& profile, const framework::Localisation& texts,
                                BillingLayoutForm form);

    // "+10 QRV".
    static QString creditsAdded(const CreditPurchase& purchase);
    // "9.90 €".
    static QString amountPaid(const CreditPurchase& purchase);
    // "-1.0 QRV" on the desktop, "-1.00 QRV" on the mobile layout.
    static QString cost(const CreditConsumption& consumption, BillingLayoutForm form);
    // What was anchored: the proof alone, or the proof with its file.
    static QString kind(const CreditConsumption& consumption, const framework::Localisation& texts,
                        BillingLayoutForm form);
    // A row's moment in local time, "dd/MM/yyyy HH:mm".
    static QString rowDate(qint64 timestampMs);
};

} // namespace quorvantis::billing
