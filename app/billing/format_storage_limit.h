#pragma once

#include <QString>
#include <cstdint>

namespace quorvantis::billing {

// A storage quota as the home and the billing page show it: whole or one-decimal "Go" from one GiB up,
// whole "Mo" below.
QString formatStorageLimit(std::int64_t limitBytes);

} // namespace quorvantis::billing
