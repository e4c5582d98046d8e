/*
 * Turns a millisecond clock offset into its report text and a key suffix, both chosen by sign.
 */
#include "web_capture/report/clock_offset_text.h"

namespace quorvantis::web_capture {

QString clockOffsetText(qint64 offsetMs) {
    // QString::number writes the minus itself, so only zero and above need a sign added.
    return (offsetMs >= 0 ? QStringLiteral("+") : QString()) + QString::number(offsetMs) +
           QStringLiteral(" ms");
}

QString clockOffsetSideKey(qint64 offsetMs) {
    if (offsetMs > 0) {
        return QStringLiteral("ntp_behind");
    }
    return offsetMs < 0 ? QStringLiteral("ntp_ahead") : QStringLiteral("ntp_on_time");
}

} // namespace quorvantis::web_capture
