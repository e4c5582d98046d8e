#pragma once

#include "web_capture/capture/capture_step_state.h"

#include <QWidget>

class QLabel;

namespace quorvantis::framework {
class IconBadge;
}

namespace quorvantis::web_capture {

// One of the capture screen's step tabs: a numbered circle and its label, drawn done (green tick), active
// (gold, number in black, bold label) or pending (dark grey, grey number and label).
class CaptureStepTab : public QWidget {
    Q_OBJECT

public:
    CaptureStepTab(const QString& objectName, int number, const QString& label, QWidget* parent = nullptr);

    void setStepState(CaptureStepState state);
    CaptureStepState stepState() const { return m_state; }

private:
    int m_number;
    CaptureStepState m_state = CaptureStepState::pending;
    framework::IconBadge* m_circle;
    QLabel* m_label;
};

} // namespace quorvantis::web_capture
