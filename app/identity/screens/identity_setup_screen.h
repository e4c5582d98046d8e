#pragma once

#include <QCoroTask>
#include <QWidget>

class QPushButton;

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::identity {

// What a signed-in user without a usable recovery phrase sees: the choice between creating a new phrase
// and importing an existing one. It has no back button: the start-screen gate leaves it once a phrase is
// stored, or once the user signs out with the button offered when the check cannot run.
class IdentitySetupScreen : public QWidget {
    Q_OBJECT

public:
    // The answer of the dialog shown to an account that already has an identity.
    enum class ExistingIdentityChoice { import, lost };

    IdentitySetupScreen(const framework::Localisation& localisation,
                        framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }

    // The continue button: asks whether the account already has an identity, then opens the generation,
    // the existing-identity dialog, or a snack bar and the sign-out when that cannot be told.
    QCoro::Task<> startIdentityCreation();

private:
    QCoro::Task<> askAboutExistingIdentity();
    void setBusy(bool busy);
    void openGeneration();
    void openRecovery();

    const framework::Localisation& m_localisation;
    framework::state::ProviderContainer& m_container;
    QPushButton* m_continue;
    QPushButton* m_signOut;
    bool m_busy = false;
};

} // namespace quorvantis::identity
