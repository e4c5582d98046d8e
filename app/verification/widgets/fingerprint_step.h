#pragma once

#include "tasks/timer_source.h"
#include "verification/models/hash_verifier_state.h"
#include "verification/widgets/hash_verifier_form.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QToolButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::verification {

// Step 2: the fingerprint as selectable monospace text and the control that copies it, which shows a
// green check for 2 s after each copy. The desktop's control has a tooltip, the mobile's has none.
class FingerprintStep : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds copiedDuration{2000};

    FingerprintStep(const framework::Localisation& localisation, HashVerifierForm form,
                    framework::TimerSource& timers, QWidget* parent = nullptr);

    void render(const HashVerifierState& state);
    bool copied() const { return m_copied; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitText();
    QCoro::Task<> copyFingerprint();
    void showCopied(bool copied);

    const framework::Localisation& m_localisation;
    HashVerifierForm m_form;
    framework::TimerSource& m_timers;
    QString m_hash;
    QPlainTextEdit* m_text;
    QToolButton* m_copy;
    bool m_copied = false;
    // One per copy: the first to end clears the flag, as a second copy does not restart the first.
    std::vector<std::unique_ptr<framework::TimerSource::Pending>> m_pending;
};

} // namespace quorvantis::verification
