#pragma once

#include <QString>

namespace quorvantis::vault {

// The display text of a proof's signature algorithm identifier. A null or empty identifier is a proof
// of the legacy algorithm, which carried none.
QString pqcAlgorithmLabel(const QString& pqcAlgorithm);

} // namespace quorvantis::vault
