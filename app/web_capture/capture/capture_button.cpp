/*
 * Swaps a button between two prepared labels and shows a spinner over it while a capture runs. The
 * spinner is a child placed by hand and not by a layout, so the running label starts with spaces
 * to leave it room.
 */
#include "web_capture/capture/capture_button.h"

#include "localisation/localisation.h"
#include "theme/app_theme.h"
#include "widgets/circular_progress_indicator.h"

#include <QResizeEvent>

namespace quorvantis::web_capture {

namespace {
constexpr int kSpinner = 16;
constexpr int kSpinnerInset = 16;
} // namespace

CaptureButton::CaptureButton(const framework::Localisation& localisation, QWidget* parent)
    : framework::AppButton(QStringLiteral("webConstatCapture"), QString(), Kind::filled, parent)
    , m_idle(QStringLiteral("\u25C9  ") + localisation.tr("web_constat.navigation.button_capture"))
    , m_running(QStringLiteral("     ") + localisation.tr("web_constat.navigation.capturing"))
    , m_spinner(new framework::CircularProgressIndicator(kSpinner, this)) {
    m_spinner->setObjectName(QStringLiteral("webConstatCaptureSpinner"));
    // On the disabled button it is drawn over.
    m_spinner->setColor(framework::AppTheme::outline);
    // The base class was given an empty text; this call sets the idle label and hides the spinner.
    setCapturing(false);
}

void CaptureButton::setCapturing(bool capturing) {
    setText(capturing ? m_running : m_idle);
    // Disabling the button keeps a second click from asking for another capture meanwhile.
    setEnabled(!capturing);
    m_spinner->setVisible(capturing);
}

void CaptureButton::resizeEvent(QResizeEvent* event) {
    framework::AppButton::resizeEvent(event);
    // Centres the spinner vertically at each new size: a height of 40 gives (40 - 16) / 2 = 12.
    m_spinner->move(kSpinnerInset, (height() - kSpinner) / 2);
}

} // namespace quorvantis::web_capture

#include "moc_capture_button.cpp"
