/*
 * Only the exact, case-sensitive identifier gains the standard's name; any other non-empty one is
 * shown as it came.
 */
#include "vault/display/pqc_algorithm_label.h"

namespace quorvantis::vault {

QString pqcAlgorithmLabel(const QString& pqcAlgorithm) {
    if (pqcAlgorithm == QLatin1String("ML-DSA-87"))
        return QStringLiteral("ML-DSA-87 (FIPS 204)");
    if (!pqcAlgorithm.isEmpty())
        return pqcAlgorithm;
    return QStringLiteral("Crystals-Dilithium-5");
}

} // namespace quorvantis::vault
