/*
 * Converts an archive's size into credits.
 */
#include "proofs/detail/detail_anchoring_cost.h"

#include <algorithm>
#include <cmath>

namespace quorvantis::proofs {

double detailAnchoringCost(qint64 fileSize) {
    const double size = fileSize >= 1 ? double(fileSize) : 0.0;
    // 31 MiB gives ceil(1.03), so 2; zero costs 1.
    return std::max(1.0, std::ceil(size / 1048576.0 / 30.0));
}

} // namespace quorvantis::proofs
