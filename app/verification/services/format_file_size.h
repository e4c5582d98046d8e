#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::verification {

// "<n> B" below 1024 bytes, kilobytes with one decimal below 1048576 ("1024.0 KB" at the top), else
// megabytes with two decimals and no larger unit ("5,120.00 MB"), in the interface language's units and
// number form.
QString formatFileSize(const framework::Localisation& localisation, qint64 bytes);

} // namespace quorvantis::verification
