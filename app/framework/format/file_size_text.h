#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvantis::framework {

class Localisation;

// A size in bytes as the interface language writes it: its units ("ui.file_size.b", "kb", "mb") and its
// decimal separator, digits and grouping.
class FileSizeText {
public:
    // Whole bytes below 1024; kilobytes with one decimal below 1048576, so 1048575 stays "1024.0"
    // kilobytes; megabytes with megabyteDecimals above, without a larger unit.
    static QString format(const Localisation& localisation, qint64 bytes, int megabyteDecimals);
};

} // namespace quorvantis::framework
