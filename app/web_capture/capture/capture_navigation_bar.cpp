/*
 * Builds the row of controls above the browser and turns their clicks into signals, without acting
 * on the browser itself. The address text is not carried by addressSubmitted: the field is
 * attached to a controller supplied from outside, and that is where the text is shared with the
 * rest of the screen. The one state that comes back in is whether a capture is running, which goes
 * on to the capture button.
 */
#include "web_capture/capture/capture_navigation_bar.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "web_capture/capture/capture_button.h"
#include "widgets/app_button.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

// Makes a round arrow button; the radius of 18 is half the fixed side of 36, so the hover
// background is a circle. It has no parent until the caller adds it to the row.
QToolButton* historyButton(const QString& objectName, const QString& symbol, const QString& tip) {
    auto* button = new QToolButton();
    button->setObjectName(objectName);
    button->setText(symbol);
    button->setToolTip(tip);
    // The visible text is just an arrow, so the tip doubles as the name that screen readers
    // announce.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(36, 36);
    button->setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; color: %1; border-radius: 18px; }"
                                         " QToolButton:hover { background: %2; }")
                              .arg(Palette::ink.name(), Palette::paper.name()));
    return button;
}

} // namespace

CaptureNavigationBar::CaptureNavigationBar(const framework::Localisation& localisation,
                                           framework::TextController& urlController, QWidget* parent)
    : QFrame(parent)
    , m_address(new QLineEdit())
    , m_capture(new CaptureButton(localisation)) {
    setObjectName(QStringLiteral("webConstatNavigationBar"));
    setFixedHeight(kHeight);
    // The selectors name the bar and its address field, which keeps the background and bottom
    // border from spreading to the buttons.
    setStyleSheet(QStringLiteral("#webConstatNavigationBar { background: %1; border-bottom: 1px solid %2; }"
                                 " #webConstatAddress { padding: 6px 12px; }")
                      .arg(Palette::white.name(), Palette::lightBorder.name()));
    auto* row = new QHBoxLayout(this);
    // With the bar's height of 56, margins of 8 above and below leave at most 40 for the controls,
    // enough for the 36-pixel arrow buttons.
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    QToolButton* back = historyButton(QStringLiteral("webConstatNavBack"), QStringLiteral("\u2190"),
                                      localisation.tr("web_constat.navigation.button_back"));
    QToolButton* forward = historyButton(QStringLiteral("webConstatNavForward"), QStringLiteral("\u2192"),
                                         localisation.tr("web_constat.navigation.button_forward"));
    connect(back, &QToolButton::clicked, this, &CaptureNavigationBar::backRequested);
    connect(forward, &QToolButton::clicked, this, &CaptureNavigationBar::forwardRequested);
    row->addWidget(back);
    row->addWidget(forward);
    m_address->setObjectName(QStringLiteral("webConstatAddress"));
    m_address->setPlaceholderText(localisation.tr("web_constat.navigation.url_hint"));
    // The placeholder disappears once something is typed, so its text is also set as the field's
    // accessible name.
    m_address->setAccessibleName(m_address->placeholderText());
    // The controller is shared with the screen state, so setting its text when a page loads is
    // what updates this field.
    urlController.attach(*m_address);
    connect(m_address, &QLineEdit::returnPressed, this, &CaptureNavigationBar::addressSubmitted);
    row->addWidget(m_address, 1);
    auto* go = new framework::AppButton(QStringLiteral("webConstatGo"),
                                        localisation.tr("web_constat.navigation.button_go"),
                                        framework::AppButton::Kind::outlined);
    // Shares the signal of the Enter key, so both ways of submitting take the same path.
    connect(go, &QPushButton::clicked, this, &CaptureNavigationBar::addressSubmitted);
    row->addWidget(go);
    connect(m_capture, &QPushButton::clicked, this, &CaptureNavigationBar::captureRequested);
    row->addWidget(m_capture);
}

void CaptureNavigationBar::setCapturing(bool capturing) {
    m_capture->setCapturing(capturing);
}

} // namespace quorvantis::web_capture

#include "moc_capture_navigation_bar.cpp"
