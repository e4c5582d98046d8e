#pragma once

#include "verification/models/hash_verifier_state.h"
#include "verification/widgets/hash_verifier_form.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace quorvantis::framework {
class AppButton;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::identity {
class NoticeBox;
}

namespace quorvantis::verification {

// Step 3: the expected fingerprint (one line on the desktop, up to two on a phone), the compare button
// and the outcome. Every edit goes to the state, which alone decides whether the button is enabled.
class CompareStep : public QWidget {
    Q_OBJECT

public:
    CompareStep(framework::state::ProviderContainer& container, HashVerifierForm form,
                QWidget* parent = nullptr);

    void render(const HashVerifierState& state);
    void clearField();

private:
    framework::state::ProviderContainer& m_container;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    framework::AppButton* m_compare;
    identity::NoticeBox* m_match;
    identity::NoticeBox* m_mismatch;
    identity::NoticeBox* m_noFingerprint;
};

} // namespace quorvantis::verification
