#pragma once

#include <QString>

namespace quorvantis::billing {

// Which of the billing page's two layouts a shared piece is drawn for: each has its own keys and names.
enum class BillingLayoutForm { desktop, mobile };

// The key of slug in that layout's texts: "ui.billing_desktop_layout." or "ui.billing_mobile_layout.".
inline QString billingKey(BillingLayoutForm form, const char* slug) {
    return (form == BillingLayoutForm::desktop ? QStringLiteral("ui.billing_desktop_layout.")
                                               : QStringLiteral("ui.billing_mobile_layout.")) +
           QLatin1String(slug);
}

// The object names' prefix of that layout's controls.
inline QString billingName(BillingLayoutForm form, const char* part) {
    return (form == BillingLayoutForm::desktop ? QStringLiteral("billingDesktop")
                                               : QStringLiteral("billingMobile")) +
           QLatin1String(part);
}

} // namespace quorvantis::billing
