#pragma once

#include <QString>

namespace quorvantis::web_capture {

// The audit summary's clock offset: "+12ms", "0ms", "-7ms" (a negative value brings its own sign).
QString ntpOffsetText(qint64 offsetMs);

} // namespace quorvantis::web_capture
