#pragma once

#include "state/widget_ref.h"
#include "tasks/timer_source.h"
#include "verification/screens/hash_verifier_steps.h"

#include <QWidget>

class QToolButton;

namespace quorvantis::verification {

// The hash verifier below 1024 px: an app bar with the way back and, once something was imported, the
// restart icon; under it the subtitle and one card per step, each headed by its number in a badge.
class HashVerifierMobileLayout : public QWidget {
    Q_OBJECT

public:
    HashVerifierMobileLayout(framework::state::ProviderContainer& container, framework::TimerSource& timers,
                             QWidget* parent = nullptr);

    const HashVerifierSteps& steps() const { return m_steps; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render(const HashVerifierState& state);

    HashVerifierSteps m_steps;
    QToolButton* m_restart = nullptr;
    QWidget* m_fingerprintCard = nullptr;
    QWidget* m_compareCard = nullptr;
    QWidget* m_decryptCard = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::verification
