/*
 * Covers its parent with a veil and a card that shows a run's step, progress and console lines.
 * The constructor builds the card and subscribes to the stream one event-loop turn later. From
 * then on setStep feeds the upper part from outside, while receive adds each line to the list and
 * schedules scrollToEnd. Both forms share the same structure; m_form only selects sizes, margins
 * and translation keys.
 */
#include "notarisation/widgets/notarisation_console_panel.h"

#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "notarisation/widgets/console_line_stream.h"
#include "notarisation/widgets/console_line_view.h"
#include "sizing/adaptive_sizing.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

using framework::Palette;

// QProgressBar counts in integers, so a fraction is scaled to thousandths: 0.25 becomes 250.
constexpr int kProgressSteps = 1000;

bool beginsWithAny(const QString& line, std::initializer_list<const char*> tags) {
    for (const char* tag : tags) {
        if (line.startsWith(QLatin1String(tag))) {
            return true;
        }
    }
    return false;
}

// The curve starts at (0, 0) implicitly; the arguments are two control points and the end, which
// must be (1, 1). The scroll therefore starts fast and slows towards the last line.
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

// lines is captured by reference for the delayed subscription, so it must still exist when the
// timer fires. The timer is tied to this panel and does nothing if the panel is destroyed first.
// localisation and sizing are read only during construction, so a later change of language or
// window size does not alter an open panel.
NotarisationConsolePanel::NotarisationConsolePanel(Form form, const framework::Localisation& localisation,
                                                   ConsoleLineStream& lines,
                                                   const framework::AdaptiveSizing& sizing, QWidget* parent)
    : QWidget(parent)
    , m_form(form) {
    setObjectName(form == Form::desktop ? QStringLiteral("desktopConsolePanel")
                                        : QStringLiteral("mobileConsolePanel"));
    auto* row = new QHBoxLayout();
    const int side = form == Form::desktop ? 24 : int(sizing.w(mobileSideDesignMargin));
    row->setContentsMargins(side, 0, side, 0);
    QWidget* content = card(localisation, sizing);
    // The card takes the available width up to its maximum; beyond that the two stretches share
    // the rest equally and keep it centred. The mobile card always fills the width between its
    // margins.
    if (form == Form::desktop) {
        content->setMaximumWidth(desktopCardMaxWidth);
        row->addStretch();
        row->addWidget(content, 1);
        row->addStretch();
    } else {
        row->addWidget(content);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 24);
    // Equal stretches above and below keep the card at its own height, centred vertically.
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
    // Lines sent before the panel's set-up has run are not the panel's.
    QTimer::singleShot(0, this, [this, &lines] { lines.listen(this, &NotarisationConsolePanel::receive); });
}

// Creates m_step, m_progress, m_consoleStack and m_view, which setStep, receive and scrollToEnd
// use without a null check, so it must run in the constructor, after m_form is set. The returned
// card has no parent until the caller adds it to a layout.
QWidget* NotarisationConsolePanel::card(const framework::Localisation& localisation,
                                        const framework::AdaptiveSizing& sizing) {
    const bool desktop = m_form == Form::desktop;
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("consolePanelCard"));
    card->setStyleSheet(QStringLiteral("#consolePanelCard { background: %1; border-radius: 16px; }")
                            .arg(Palette::consoleCard.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(14);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* spinner = new framework::CircularProgressIndicator(18);
    spinner->setObjectName(QStringLiteral("consolePanelSpinner"));
    spinner->setColor(Palette::gold);
    header->addWidget(spinner);
    m_step = new framework::PlainLabel();
    m_step->setObjectName(QStringLiteral("consolePanelStep"));
    QFont stepFont = framework::TextStyles::body();
    stepFont.setBold(true);
    m_step->setFont(stepFont);
    m_step->setWordWrap(true);
    m_step->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::gold.name()));
    header->addWidget(m_step, 1);
    column->addLayout(header);

    m_progress = new QProgressBar();
    m_progress->setObjectName(QStringLiteral("consolePanelProgress"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                       " QProgressBar::chunk { background: %2; border-radius: 2px; }")
            .arg(Palette::darkPanelBorder.name(), Palette::gold.name()));
    column->addWidget(m_progress);

    auto* area = new QFrame();
    area->setObjectName(QStringLiteral("consolePanelArea"));
    area->setStyleSheet(QStringLiteral("#consolePanelArea { background: %1; border-radius: 10px; }")
                            .arg(Palette::consoleArea.name()));
    // A fixed height keeps the card from growing with each line; further lines scroll inside the
    // area.
    area->setFixedHeight(desktop ? desktopConsoleHeight : int(sizing.h(mobileConsoleDesignHeight)));
    m_consoleStack = new QStackedLayout(area);
    const QFont consoleFont = framework::TextStyles::console(desktop ? 12 : int(sizing.sp(11)));
    auto* placeholder = new framework::PlainLabel(localisation.tr(
        desktop ? framework::translationKey("ui.new_notarisation_desktop_layout.initialisation")
                : framework::translationKey("ui.new_notarisation_mobile_layout.initialisation")));
    placeholder->setObjectName(QStringLiteral("consolePanelPlaceholder"));
    placeholder->setFont(consoleFont);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::consoleText.name()));
    // A QStackedLayout shows the first widget added to it, so the placeholder must come before the
    // list to be visible until a line arrives.
    m_consoleStack->addWidget(placeholder);
    // The view calls lineColor for each row it paints, so no colour is stored with a line.
    m_view = new ConsoleLineView(consoleFont, lineHeightFactor, &NotarisationConsolePanel::lineColor);
    m_view->setObjectName(QStringLiteral("consolePanelLines"));
    m_consoleStack->addWidget(m_view);
    column->addWidget(area);

    auto* note = new framework::PlainLabel(localisation.tr(
        desktop
            ? framework::translationKey("ui.new_notarisation_desktop_layout.vous_pouvez_utiliser_d_autres")
            : framework::translationKey("ui.new_notarisation_mobile_layout.vous_pouvez_utiliser_d_autres")));
    note->setObjectName(QStringLiteral("consolePanelNote"));
    note->setFont(framework::TextStyles::caption());
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::consoleText.name()));
    column->addWidget(note);
    return card;
}

// QProgressBar ignores a value outside its range, so without the clamp a progress of 1.2 would
// leave the bar where it was instead of filling it.
void NotarisationConsolePanel::setStep(const QString& currentStep, double progress) {
    m_step->setText(currentStep);
    m_progress->setValue(int(std::clamp(progress, 0.0, 1.0) * kProgressSteps));
}

// Only a tag at the very start counts, and the first match wins: "[OK] [TSA] ..." takes the
// success colour, while a line with "[ERREUR]" in the middle keeps the colour of its beginning.
QColor NotarisationConsolePanel::lineColor(const QString& line) {
    if (line.startsWith(QLatin1String("[ERREUR]"))) {
        return Palette::consoleError;
    }
    if (line.startsWith(QLatin1String("[OK]"))) {
        return Palette::consoleSuccess;
    }
    if (beginsWithAny(line, {"[CRYPTO]", "[PQC]", "[ARWEAVE]", "[TSA]"})) {
        return Palette::consoleCrypto;
    }
    return Palette::consoleText;
}

// A reference to the view's own list: it grows with later lines and is valid only as long as the
// panel.
const std::vector<QString>& NotarisationConsolePanel::shownLines() const {
    return m_view->lines();
}

// Runs once per line. Switching to the list matters only for the first line; later calls find it
// already current.
void NotarisationConsolePanel::receive(const QString& line) {
    m_view->append(line);
    m_consoleStack->setCurrentWidget(m_view);
    // The list's new height is known once the frame that shows the line is laid out.
    QTimer::singleShot(0, this, &NotarisationConsolePanel::scrollToEnd);
}

void NotarisationConsolePanel::scrollToEnd() {
    // The panel may have been hidden between the timer's start and this call, and then there is
    // nothing to scroll.
    if (m_consoleStack->currentWidget() != m_view || !m_view->isVisible()) {
        return;
    }
    QScrollBar* bar = m_view->verticalScrollBar();
    // Several lines can arrive within one animation. The running one is removed first, so two
    // never drive the same bar, and the new one continues from the bar's present position: stopped
    // at 120 with a new maximum of 180, it runs from 120 to 180.
    if (m_scroll != nullptr) {
        m_scroll->stop();
        delete m_scroll;
    }
    m_scroll = new QPropertyAnimation(bar, "value", this);
    m_scroll->setDuration(scrollDurationMs);
    m_scroll->setEasingCurve(easeOut());
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(bar->maximum());
    m_scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

// The veil fills the whole panel, margins included; the card is a child widget and so is painted
// over it.
void NotarisationConsolePanel::paintEvent(QPaintEvent*) {
    QColor veil(Qt::black);
    veil.setAlphaF(float(veilOpacity));
    QPainter(this).fillRect(rect(), veil);
}

// The page below stays out of reach while the panel covers it.
void NotarisationConsolePanel::mousePressEvent(QMouseEvent* event) {
    // A plain QWidget ignores a press, which would pass it on to the parent; accepting it ends it
    // here.
    event->accept();
}

} // namespace quorvantis::notarisation

#include "moc_notarisation_console_panel.cpp"
