/*
 * Turns the ratio of frame to design size into the factors that lengths, radii and fonts are
 * multiplied by; both design sides must be non-zero, as they are the divisors.
 */
#include "sizing/adaptive_sizing.h"

#include <algorithm>

namespace quorvantis::framework {

AdaptiveSizing::AdaptiveSizing(QSizeF frameSize, QSizeF designSize, Options options)
    : m_frameSize(frameSize)
    , m_designSize(designSize)
    , m_options(options) {}

double AdaptiveSizing::scaleWidth() const {
    return m_frameSize.width() / m_designSize.width();
}

double AdaptiveSizing::scaleHeight() const {
    // Against the default design height of 844, a 500-high frame gives about 0.83 in split mode
    // (700 / 844) and 0.59 otherwise.
    const double height =
        m_options.splitScreenMode ? std::max(m_frameSize.height(), 700.0) : m_frameSize.height();
    return height / m_designSize.height();
}

double AdaptiveSizing::scaleText() const {
    return m_options.minTextAdapt ? std::min(scaleWidth(), scaleHeight()) : scaleWidth();
}

double AdaptiveSizing::r(double length) const {
    return length * std::min(scaleWidth(), scaleHeight());
}

} // namespace quorvantis::framework
