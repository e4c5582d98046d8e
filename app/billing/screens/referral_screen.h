#pragma once

#include "billing/referral_status.h"
#include "state/async_value.h"
#include "state/widget_ref.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QStackedWidget;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// The referral programme's page: the account's own code with copy and share, the rewarded and pending
// referrals, why the account gets no free credits when it gets none, and, until the backend's date, the
// entry of somebody else's code. It follows referralStatusProvider: loading, unavailable, failed (with a
// retry) or the status.
class ReferralScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 640;

    explicit ReferralScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    // Waits for the code dialog; an applied code has the status fetched again.
    QCoro::Task<> enterReferralCode();

    // The text of an ineligibility reason as the backend names it; any other, or none, is unknown.
    static QString reasonText(const framework::Localisation& texts, const std::optional<QString>& reason);

private:
    QWidget* buildContent();
    QWidget* buildCodeCard();
    QWidget* buildApplyRow();
    void present(const framework::state::AsyncValue<ReferralStatus>& value);
    void showStatus(const ReferralStatus& status);

    const framework::Localisation& m_texts;
    QStackedWidget* m_states;
    QWidget* m_loading = nullptr;
    QWidget* m_unavailable = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_rewarded = nullptr;
    QLabel* m_pending = nullptr;
    QLabel* m_ineligible = nullptr;
    QWidget* m_applyRow = nullptr;
    QLabel* m_applyUntil = nullptr;
    std::optional<ReferralStatus> m_status;
    // Last: its subscriptions end before the widgets they update.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::billing
