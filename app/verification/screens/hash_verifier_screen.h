#pragma once

#include "tasks/timer_source.h"

#include <QString>
#include <QWidget>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::shell {
class LayoutSlot;
class ResponsiveLayout;
} // namespace quorvantis::shell

namespace quorvantis::verification {

class HashVerifierDesktopLayout;
class HashVerifierMobileLayout;

// The hash verifier's page: the desktop layout from 1024 px, the mobile one below. A layout is built
// when it comes on screen and dropped when the other takes its place, so its fields start empty while
// the state (kept for the run) still shows the last file and results.
class HashVerifierScreen : public QWidget {
    Q_OBJECT

public:
    // userEmail is the signed-in user's, "" when there is none.
    HashVerifierScreen(framework::state::ProviderContainer& container, const QString& userEmail,
                       framework::TimerSource& timers = framework::TimerSource::qt(),
                       QWidget* parent = nullptr);

    // The layout now built, or null.
    HashVerifierDesktopLayout* desktopLayout() const;
    HashVerifierMobileLayout* mobileLayout() const;
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }

private:
    shell::LayoutSlot* m_mobileSlot;
    shell::LayoutSlot* m_desktopSlot;
    shell::ResponsiveLayout* m_responsive;
};

} // namespace quorvantis::verification
