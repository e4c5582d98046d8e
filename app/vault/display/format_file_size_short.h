#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::vault {

// "<n> B" below 1024 bytes, else kilobytes or megabytes with one decimal ("1.5 KB", "5,1 Mo"), in the
// interface language's units and number form.
QString formatFileSizeShort(const framework::Localisation& localisation, qint64 bytes);

} // namespace quorvantis::vault
