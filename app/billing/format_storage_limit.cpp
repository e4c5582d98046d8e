/*
 * Formats a byte count with binary units under French labels: 5368709120 bytes divide to exactly 5
 * and show no decimal, while 536870912 bytes fall below one GiB and show as 512 Mo.
 */
#include "billing/format_storage_limit.h"

#include "format/decimal_text.h"

#include <cmath>

namespace quorvantis::billing {

QString formatStorageLimit(std::int64_t limitBytes) {
    constexpr double kGibibyte = 1073741824.0;
    constexpr double kMebibyte = 1048576.0;
    const double gibibytes = static_cast<double>(limitBytes) / kGibibyte;
    if (gibibytes >= 1.0) {
        // A whole quotient equals its own floor and gets no decimal; 1610612736 bytes give 1.5, so
        // one digit is kept.
        const int digits = std::floor(gibibytes) == gibibytes ? 0 : 1;
        return framework::DecimalText::fixed(gibibytes, digits) + QStringLiteral(" Go");
    }
    return framework::DecimalText::fixed(static_cast<double>(limitBytes) / kMebibyte, 0) +
           QStringLiteral(" Mo");
}

} // namespace quorvantis::billing
