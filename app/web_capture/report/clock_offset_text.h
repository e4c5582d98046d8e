#pragma once

#include <QString>

namespace quorvantis::web_capture {

// The clock offset as a capture report shows it: "+12 ms", "+0 ms", "-7 ms".
QString clockOffsetText(qint64 offsetMs);
// The offset is the server's time minus the machine's: the key suffix of what its sign says of the
// machine's clock, "ntp_behind" (positive), "ntp_ahead" (negative) or "ntp_on_time".
QString clockOffsetSideKey(qint64 offsetMs);

} // namespace quorvantis::web_capture
