#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvantis::verification {

// "<n> B" below 1024 bytes, kilobytes with one decimal below 1048576 ("1024.0 Ko" at the top), else
// megabytes with two decimals and no larger unit ("5120.00 Mo"). A point and the French units in
// every language.
QString formatFileSize(qint64 bytes);

} // namespace quorvantis::verification
