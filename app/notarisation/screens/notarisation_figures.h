#pragma once

#include <QString>

namespace quorvantis::notarisation {

// The figures of the new-notarisation page as the interface language writes them: its digits, its
// grouping and its decimal separator ("1 234,50" in French, "1,234.50" in English).
struct NotarisationFigures {
    // value with exactly decimals digits after the separator.
    static QString fixed(double value, int decimals, const QString& language);
    // bytes in mebibytes, with decimals digits.
    static QString mebibytes(qint64 bytes, int decimals, const QString& language);
};

} // namespace quorvantis::notarisation
