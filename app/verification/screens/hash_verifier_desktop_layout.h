#pragma once

#include "state/widget_ref.h"
#include "tasks/timer_source.h"
#include "verification/screens/hash_verifier_steps.h"

#include <QWidget>

class QLabel;

namespace quorvantis::framework {
class AppButton;
}

namespace quorvantis::shell {
class DesktopSidebar;
}

namespace quorvantis::verification {

// The hash verifier from 1024 px: the sidebar at its own entry beside the title, the subtitle and one
// card of at most 680 px with the four numbered steps and the restart button.
class HashVerifierDesktopLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardMaxWidth = 680;

    HashVerifierDesktopLayout(framework::state::ProviderContainer& container, const QString& userEmail,
                              framework::TimerSource& timers, QWidget* parent = nullptr);

    const HashVerifierSteps& steps() const { return m_steps; }
    shell::DesktopSidebar* sidebar() const { return m_sidebar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render(const HashVerifierState& state);

    HashVerifierSteps m_steps;
    shell::DesktopSidebar* m_sidebar;
    QWidget* m_fingerprintSection = nullptr;
    QWidget* m_compareSection = nullptr;
    QWidget* m_decryptSection = nullptr;
    framework::AppButton* m_restart = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::verification
