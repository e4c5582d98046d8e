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

// The home of a window 1024 px wide or more: the desktop sidebar at the cockpit, with the signed-in
// e-mail, beside the product's name. Runs the start-of-home tasks after its first frame.
class HomeDesktopLayout : public QWidget {
    Q_OBJECT

public:
    explicit HomeDesktopLayout(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    shell::DesktopSidebar* sidebar() const { return m_sidebar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The card that opens the web capture hub, or null when the module gives no hub.
    QWidget* webCaptureCard(framework::state::ProviderContainer& container);
    // The sidebar holds no state: a new e-mail gets a new one.
    void showUser(const QString& email);

    const framework::Localisation& m_localisation;
    QHBoxLayout* m_row;
    shell::DesktopSidebar* m_sidebar = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::dashboards
