#pragma once

#include "billing/billing_info.h"
#include "billing/screens/subscription_card.h"
#include "state/widget_ref.h"

#include <QWidget>
#include <memory>

class QLabel;
class QStackedWidget;

namespace quorvantis::framework {
class AppLifecycle;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::shell {
class ResponsiveLayout;
}

namespace quorvantis::billing {

class BillingBusyOverlay;
class BillingDesktopLayout;
class BillingMobileLayout;
class BillingScreenState;
class HistoryTabController;

// The billing page: the balance, the storage, the offers, the subscription and the histories of the
// signed-in user, in the desktop layout from 1024 px and the mobile one below, both over one state and
// one history tab. It reads the billing information again after its first frame and each time the
// application comes back to the front (from the checkout page in the browser, say).
class BillingScreen : public QWidget {
    Q_OBJECT

public:
    explicit BillingScreen(framework::state::ProviderContainer& container,
                           SubscriptionCard::Clock clock = systemClock(), QWidget* parent = nullptr);
    ~BillingScreen() override;

    static SubscriptionCard::Clock systemClock();

    BillingScreenState& state() const { return *m_state; }
    HistoryTabController& historyTabs() const { return *m_tabs; }
    // Null until the billing information has come once.
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }
    BillingDesktopLayout* desktopLayout() const { return m_desktop; }
    BillingMobileLayout* mobileLayout() const { return m_mobile; }

private:
    QWidget* centredPage(const QString& objectName, QWidget* content);
    QWidget* errorPanel();
    void refresh();
    void update();
    void showBilling(const BillingInfo& info, const QString& userEmail);
    void buildLayouts(const QString& userEmail);

    framework::state::WidgetRef m_ref;
    const framework::Localisation& m_texts;
    SubscriptionCard::Clock m_clock;
    std::shared_ptr<framework::AppLifecycle> m_lifecycle;
    BillingScreenState* m_state;
    HistoryTabController* m_tabs;
    QStackedWidget* m_pages;
    QWidget* m_loading;
    QLabel* m_authError;
    QWidget* m_authErrorPage;
    QWidget* m_errorPanel;
    QWidget* m_signedOut;
    shell::ResponsiveLayout* m_responsive = nullptr;
    BillingDesktopLayout* m_desktop = nullptr;
    BillingMobileLayout* m_mobile = nullptr;
    QString m_layoutsEmail;
    BillingBusyOverlay* m_overlay;
};

} // namespace quorvantis::billing
