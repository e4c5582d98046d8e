#pragma once

#include "state/widget_ref.h"

#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {
class DesktopSidebar;
}

namespace quorvantis::dashboards {

class HomeBalanceCard;
class HomeUserStates;
class RecentDepositsCard;

// The home of a window 1024 px wide or more: the desktop sidebar at the cockpit, with the signed-in
// e-mail, beside a page of the balance, the main actions, the shortcuts and the last deposits. Runs the
// start-of-home tasks after its first frame.
class HomeDesktopLayout : public QWidget {
    Q_OBJECT

public:
    explicit HomeDesktopLayout(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    shell::DesktopSidebar* sidebar() const { return m_sidebar; }
    RecentDepositsCard* recentDeposits() const { return m_deposits; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* page();
    QWidget* header();
    QWidget* statusCard();
    QWidget* leftColumn();
    QWidget* actionCards();
    QWidget* shortcuts();
    // The card that opens the web capture hub, or null when the module gives no hub.
    QWidget* webCaptureCard();
    // The sidebar holds no state: a new e-mail gets a new one; none without a user.
    void showUser(const QString& email, bool signedIn);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    QHBoxLayout* m_row;
    shell::DesktopSidebar* m_sidebar = nullptr;
    HomeBalanceCard* m_balance = nullptr;
    RecentDepositsCard* m_deposits = nullptr;
    HomeUserStates* m_states = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::dashboards
