#pragma once

#include <QColor>
#include <QString>

class QProgressBar;

namespace quorvantis::dashboards {

// A thin bar of the home: filled to a share (setValue of 0 to kRatioSteps) in chunk over track.
QProgressBar* homeRatioBar(const QString& objectName, const QColor& chunk, const QColor& track);
// The thin running bar a billing section shows while its figures load.
QProgressBar* homeLoadingBar(const QString& objectName);

inline constexpr int kRatioSteps = 1000;

} // namespace quorvantis::dashboards
