#include "vault/display/format_file_size_short.h"

#include "format/decimal_text.h"

namespace quorvantis::vault {

QString formatFileSizeShort(qint64 bytes) {
    constexpr qint64 kKilo = 1024;
    constexpr qint64 kMega = 1024 * 1024;
    if (bytes < kKilo)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < kMega)
        return framework::DecimalText::fixed(double(bytes) / kKilo, 1) + QStringLiteral(" Ko");
    return framework::DecimalText::fixed(double(bytes) / kMega, 1) + QStringLiteral(" Mo");
}

} // namespace quorvantis::vault
