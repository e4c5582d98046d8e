#pragma once

#include "billing/billing_profile.h"
#include "billing/screens/billing_layout_form.h"

#include <QFrame>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace quorvantis::framework {
class Localisation;
class TappableCard;
} // namespace quorvantis::framework

namespace quorvantis::billing {

// The user's current plan on the billing page: its state, name and description, the subscription's
// dates and reference, the storage it includes, and the cancel button while it renews. Its parts are
// named "billingDesktopSubscription…" or "billingMobileSubscription…".
class SubscriptionCard : public QFrame {
    Q_OBJECT

public:
    // The current time, in milliseconds since the Unix epoch.
    using Clock = std::function<qint64()>;

    static constexpr qint64 periodMs = 2592000000; // 30 days

    SubscriptionCard(const framework::Localisation& texts, BillingLayoutForm form, Clock clock,
                     QWidget* parent = nullptr);

    // Shows profile's plan as of now.
    void setProfile(const BillingProfile& profile);
    // The cancel button is disabled while a checkout or a cancellation is on its way.
    void setCheckoutInProgress(bool inProgress);

    // The subscription's start: the profile's, else 30 days ago when there is a plan.
    static std::optional<qint64> startOf(const BillingProfile& profile, qint64 now);
    // The profile's period end, else the first 30-day step from the start later than now.
    static std::optional<qint64> nextDueOf(const BillingProfile& profile, qint64 now);
    // "dd/MM/yyyy" in local time, "N/A" without a date.
    static QString dateText(std::optional<qint64> ms);
    // The subscription id cut to 10 characters and "...", "N/A" without one.
    static QString referenceOf(const BillingProfile& profile);

signals:
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString partName(const char* part) const;
    QString cardText(const char* slug) const;
    QLabel* addRow(QLayout& column, const char* part, const char* labelSlug, QWidget* row = nullptr);
    void copyReference();

    const framework::Localisation& m_texts;
    BillingLayoutForm m_form;
    Clock m_clock;
    std::optional<QString> m_subscriptionId;
    bool m_active = true;
    bool m_checkoutInProgress = false;
    QLabel* m_dot;
    QLabel* m_status;
    QLabel* m_badge;
    QLabel* m_description;
    QLabel* m_start;
    QLabel* m_nextCredits;
    QLabel* m_nextDue;
    framework::TappableCard* m_referenceRow;
    QLabel* m_reference;
    QLabel* m_copyIcon;
    QLabel* m_storage;
    QLabel* m_footer;
    QPushButton* m_cancel;
};

} // namespace quorvantis::billing
