#pragma once

#include "localisation/localisation.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QWidget>

namespace quorvantis::framework {
class AppButton;
class CircularProgressIndicator;
} // namespace quorvantis::framework

namespace quorvantis::auth {

// The lock screen of a signed-in user whose session is locked: it asks for the local user verification
// once after its first frame and unlocks the session when it passes; the user may sign out instead.
class BiometricUnlockScreen : public QWidget {
    Q_OBJECT

public:
    explicit BiometricUnlockScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    bool authenticating() const { return m_authenticating; }
    QCoro::Task<> unlockWithBiometrics();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> signOut();
    void refresh();

    framework::state::ProviderContainer& m_container;
    framework::AppButton* m_unlock;
    framework::CircularProgressIndicator* m_progress;
    bool m_authenticating = false;
    bool m_shown = false;
};

} // namespace quorvantis::auth
