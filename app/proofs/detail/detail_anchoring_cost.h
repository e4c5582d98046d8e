#pragma once

#include <QtGlobal>

namespace quorvantis::proofs {

// The credits an anchoring of a stored archive of fileSize bytes costs: one per started 30 MiB, at
// least one.
double detailAnchoringCost(qint64 fileSize);

} // namespace quorvantis::proofs
