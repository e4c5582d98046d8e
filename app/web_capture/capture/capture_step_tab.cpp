/*
 * Draws one step as a numbered circle beside a wrapping label. The constructor builds both parts
 * once, and setStepState then restyles them in place, so a change of state creates no widgets. The
 * constructor ends by calling setStepState itself, which makes that method the one place that
 * settles the label's font and colour.
 */
#include "web_capture/capture/capture_step_tab.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/icon_badge.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>

namespace quorvantis::web_capture {

namespace {
using framework::Palette;
constexpr int kCircle = 28;
} // namespace

CaptureStepTab::CaptureStepTab(const QString& objectName, int number, const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
    , m_circle(new framework::IconBadge(QString::number(number), kCircle, Palette::captureStepPending,
                                        Palette::sidebarMutedIcon))
    , m_label(new framework::PlainLabel(label)) {
    setObjectName(objectName);
    m_circle->setObjectName(objectName + QStringLiteral("Circle"));
    m_label->setObjectName(objectName + QStringLiteral("Label"));
    m_label->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(m_circle);
    row->addWidget(m_label, 1);
    setStepState(CaptureStepState::pending);
}

void CaptureStepTab::setStepState(CaptureStepState state) {
    m_state = state;
    // The state is also published as a dynamic property, so it can be read by name through
    // QObject.
    setProperty("stepState", state == CaptureStepState::done     ? "done"
                             : state == CaptureStepState::active ? "active"
                                                                 : "pending");
    // A done step swaps its number for a tick. Leaving that state restores the number from
    // m_number, so step 2 reads 2, then a tick, then 2 again.
    const QString symbol =
        state == CaptureStepState::done ? QStringLiteral("\u2713") : QString::number(m_number);
    const QColor fill = state == CaptureStepState::done     ? Palette::successGreen
                        : state == CaptureStepState::active ? Palette::gold
                                                            : Palette::captureStepPending;
    const QColor ink = state == CaptureStepState::done     ? Palette::white
                       : state == CaptureStepState::active ? Palette::ink
                                                           : Palette::sidebarMutedIcon;
    m_circle->setSymbol(symbol);
    m_circle->setColours(fill, ink);
    // Starts from a fresh body font each time, so the bold of an active step does not carry over
    // to its next state.
    QFont font = framework::TextStyles::body();
    font.setBold(state == CaptureStepState::active);
    m_label->setFont(font);
    // Done and active labels are both white; the bold type tells them apart.
    m_label->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg((state == CaptureStepState::pending ? Palette::sidebarMutedIcon : Palette::white).name()));
}

} // namespace quorvantis::web_capture

#include "moc_capture_step_tab.cpp"
