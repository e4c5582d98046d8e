#pragma once

#include <QSizeF>

namespace quorvantis::shell {

// How large the application is drawn inside a window: the size its lengths are written against, and
// the size of the frame it is laid out in.
struct DesignFrame {
    QSizeF designSize;
    QSizeF frameSize;

    bool operator==(const DesignFrame& other) const = default;
};

// Narrow and wide windows get the phone design over the whole window; the middle band (601 to 1023 px)
// gets a 600-px column whose design size follows the window.
DesignFrame computeDesignFrame(QSizeF windowSize);

} // namespace quorvantis::shell
