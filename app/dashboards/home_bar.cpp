/*
 * Makes the home's two thin progress bars from one helper that sets the look, while each caller
 * sets the range: a fixed one for a share, an empty one for the running bar.
 */
#include "dashboards/home_bar.h"

#include "theme/palette.h"

#include <QProgressBar>

namespace quorvantis::dashboards {

namespace {
constexpr int kRatioHeight = 6;
constexpr int kLoadingHeight = 3;
constexpr int kLoadingWidth = 160;

QProgressBar* thinBar(const QString& objectName, const QColor& chunk, const QColor& track, int height) {
    auto* bar = new QProgressBar();
    bar->setObjectName(objectName);
    bar->setTextVisible(false);
    bar->setFixedHeight(height);
    // The first arg() fills %1 and %2 together, the second the %3 left in both rules. The radius
    // is half the height by integer division: 6 gives 3, and 3 gives 1.
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: %3px; }"
                                      " QProgressBar::chunk { background: %2; border-radius: %3px; }")
                           .arg(track.name(QColor::HexArgb), chunk.name(QColor::HexArgb))
                           .arg(height / 2));
    return bar;
}

} // namespace

QProgressBar* homeRatioBar(const QString& objectName, const QColor& chunk, const QColor& track) {
    QProgressBar* bar = thinBar(objectName, chunk, track, kRatioHeight);
    bar->setRange(0, kRatioSteps);
    return bar;
}

QProgressBar* homeLoadingBar(const QString& objectName) {
    QProgressBar* bar =
        thinBar(objectName, framework::Palette::gold, framework::Palette::lightBorder, kLoadingHeight);
    // A minimum and maximum of 0 put QProgressBar in its busy state, which needs no value.
    bar->setRange(0, 0);
    bar->setFixedWidth(kLoadingWidth);
    return bar;
}

} // namespace quorvantis::dashboards
