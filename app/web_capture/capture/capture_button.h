#pragma once

#include "widgets/app_button.h"

namespace quorvantis::framework {
class CircularProgressIndicator;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

// The navigation bar's capture button: its label with a mark while idle; while a capture runs, disabled,
// with the running label and a small spinner in the mark's place.
class CaptureButton : public framework::AppButton {
    Q_OBJECT

public:
    explicit CaptureButton(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void setCapturing(bool capturing);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_idle;
    QString m_running;
    framework::CircularProgressIndicator* m_spinner;
};

} // namespace quorvantis::web_capture
