#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvantis::vault {

// "<n> B" below 1024 bytes, else kilobytes or megabytes with one decimal: "1.5 Ko", "5.1 Mo". The point
// and the French units are the same in every language.
QString formatFileSizeShort(qint64 bytes);

} // namespace quorvantis::vault
