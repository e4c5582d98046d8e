#pragma once

#include <QString>

namespace quorvantis::framework {

// Locale-independent number texts: "." as the decimal point, no grouping.
class DecimalText {
public:
    // Exactly digits decimals (no point for 0); a value exactly halfway rounds away from zero.
    static QString fixed(double value, int digits);
    // The shortest text that reads back as the same number, whole numbers with ".0" (3 -> "3.0").
    static QString shortest(double value);
    // A count: a whole number without decimals (3 -> "3"), any other number as its shortest text.
    static QString count(double value);
};

} // namespace quorvantis::framework
