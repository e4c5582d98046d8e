/*
 * Centres a spinner, a status line and a progress bar between two stretches. They are built once;
 * render then updates the status and the bar, while the spinner takes no input and says nothing
 * about how far the work is. Each call replaces both values, so the bar may also move backwards.
 */
#include "web_capture/capture/finalize_progress_panel.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorvantis::web_capture {

namespace {
using framework::Palette;
} // namespace

FinalizeProgressPanel::FinalizeProgressPanel(const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_status(new framework::PlainLabel())
    , m_bar(new QProgressBar()) {
    setObjectName(QStringLiteral("webConstatProgressPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(20);
    column->addStretch(1);
    auto* spinner = new framework::CircularProgressIndicator(48);
    spinner->setObjectName(QStringLiteral("webConstatProgressSpinner"));
    spinner->setColor(Palette::gold);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    m_status->setObjectName(QStringLiteral("webConstatProgressStatus"));
    m_status->setFont(framework::TextStyles::label());
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    column->addWidget(m_status);
    m_bar->setObjectName(QStringLiteral("webConstatProgressBar"));
    // QProgressBar counts in integers, so the 0 to 1 fraction given to render is spread over
    // kBarSteps whole steps.
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(kBarWidth, kBarHeight);
    // Half the height as the radius turns the bar's ends into half circles.
    const int radius = kBarHeight / 2;
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: %3px;"
                                        " max-height: %4px; }"
                                        " QProgressBar::chunk { background: %2; border-radius: %3px; }")
                             .arg(Palette::progressTrack.name(), Palette::gold.name())
                             .arg(radius)
                             .arg(kBarHeight));
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void FinalizeProgressPanel::render(const QString& statusKey, double progress) {
    // An empty key blanks the line and is not looked up.
    m_status->setText(statusKey.isEmpty() ? QString() : m_localisation.tr(statusKey));
    // Clamping comes first, so -0.2 gives 0 and 1.3 gives kBarSteps. Rounding then picks the
    // nearest step, where the cast alone would drop the fraction.
    m_bar->setValue(static_cast<int>(std::lround(std::clamp(progress, 0.0, 1.0) * kBarSteps)));
}

} // namespace quorvantis::web_capture

#include "moc_finalize_progress_panel.cpp"
