#pragma once

#include <QFrame>

class QLineEdit;

namespace quorvantis::framework {
class Localisation;
class TextController;
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

class CaptureButton;

// The row above the browser, kHeight tall: back, forward, the address field, go and capture.
class CaptureNavigationBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kHeight = 56;

    CaptureNavigationBar(const framework::Localisation& localisation,
                         framework::TextController& urlController, QWidget* parent = nullptr);

    void setCapturing(bool capturing);
    QLineEdit* addressField() const { return m_address; }

signals:
    void backRequested();
    void forwardRequested();
    // Enter in the address field, or the go button.
    void addressSubmitted();
    void captureRequested();

private:
    QLineEdit* m_address;
    CaptureButton* m_capture;
};

} // namespace quorvantis::web_capture
