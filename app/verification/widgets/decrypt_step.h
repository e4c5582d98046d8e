#pragma once

#include "verification/models/hash_verifier_state.h"
#include "verification/widgets/hash_verifier_form.h"

#include <QCoroTask>
#include <QWidget>
#include <chrono>

class QLabel;

namespace quorvantis::framework {
class AppButton;
class BusyIconButton;
class Localisation;
class TextField;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::identity {
class NoticeBox;
}

namespace quorvantis::verification {

// Step 4: the password, the decrypt button, its outcome and the save button. On the desktop the save
// button stays enabled and the saved path shows under it; on a phone it shows the saved file's name and
// stays disabled until the next decryption, import or restart. Confirmations and save failures are snack
// bars over host.
class DecryptStep : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds desktopConfirmation{5000};
    static constexpr std::chrono::milliseconds mobileConfirmation{3000};
    static constexpr std::chrono::milliseconds failureDuration{4000};

    DecryptStep(framework::state::ProviderContainer& container, HashVerifierForm form, QWidget& host,
                QWidget* parent = nullptr);

    void render(const HashVerifierState& state);
    void clearField();

private:
    QCoro::Task<> saveAndConfirm();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    HashVerifierForm m_form;
    QWidget& m_host;
    framework::TextField* m_password;
    framework::BusyIconButton* m_decrypt;
    identity::NoticeBox* m_error;
    identity::NoticeBox* m_success;
    framework::AppButton* m_save;
    QLabel* m_savedPath = nullptr;
};

} // namespace quorvantis::verification
