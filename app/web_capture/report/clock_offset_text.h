#pragma once

#include <QString>

namespace quorvantis::web_capture {

// The clock offset as a capture report shows it: "+12 ms", "+0 ms", "-7 ms".
QString clockOffsetText(qint64 offsetMs);

} // namespace quorvantis::web_capture
