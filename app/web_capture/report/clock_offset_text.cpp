#include "web_capture/report/clock_offset_text.h"

namespace quorvantis::web_capture {

QString clockOffsetText(qint64 offsetMs) {
    return (offsetMs >= 0 ? QStringLiteral("+") : QString()) + QString::number(offsetMs) +
           QStringLiteral(" ms");
}

} // namespace quorvantis::web_capture
