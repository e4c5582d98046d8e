#pragma once

#include "localisation/localisation.h"
#include "person_verification.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

namespace quorvantis::framework {
class AppButton;
class CircularProgressIndicator;
class PlainLabel;
} // namespace quorvantis::framework

namespace quorvantis::auth {

class StepHeader;

// The lock screen of a signed-in user whose session is locked: it asks for the local user verification
// once after its first frame and unlocks the session when it passes; the user may sign out instead. Where
// the machine cannot verify its user, and after a local verification that did not pass, the account's
// password checked at the backend unlocks it as well, so sign-out is never the only way on.
class BiometricUnlockScreen : public QWidget {
    Q_OBJECT

public:
    explicit BiometricUnlockScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    bool authenticating() const { return m_authenticating; }
    // Whether the machine verifies its user itself; none until the first attempt has asked.
    std::optional<bool> deviceVerification() const { return m_deviceVerification; }
    QCoro::Task<> unlockWithBiometrics();
    QCoro::Task<> unlockWithAccountPassword();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> signOut();
    // Shows the indicator in place of the buttons; false while an attempt is already under way.
    bool startAttempt();
    // What an attempt's verdict leaves on the screen: the session unlocked, or why it stays locked.
    void conclude(PersonVerification::Verdict verdict, bool byDevice);
    void refresh();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    StepHeader* m_header;
    framework::AppButton* m_unlock;
    framework::AppButton* m_accountPassword;
    framework::PlainLabel* m_message;
    framework::CircularProgressIndicator* m_progress;
    bool m_authenticating = false;
    bool m_shown = false;
    bool m_deviceFailed = false;
    std::optional<bool> m_deviceVerification;
};

} // namespace quorvantis::auth
