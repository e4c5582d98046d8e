/*
 * Chooses the design size and frame from the window's width alone; exactly 600 and exactly 1024 px
 * both count as whole-window cases.
 */
#include "shell/root/design_frame.h"

#include "sizing/adaptive_sizing.h"

namespace quorvantis::shell {

namespace {

constexpr double kColumnWidth = 600;
constexpr double kDesktopWidth = 1024;
constexpr double kBandScale = 1.15;

} // namespace

DesignFrame computeDesignFrame(QSizeF windowSize) {
    const double width = windowSize.width();
    if (width >= kDesktopWidth || width <= kColumnWidth) {
        return {framework::AdaptiveSizing::defaultDesignSize, windowSize};
    }
    // A 690 x 920 window gives a 600 x 800 design in a 600 x 920 frame.
    return {windowSize / kBandScale, QSizeF(kColumnWidth, windowSize.height())};
}

} // namespace quorvantis::shell
