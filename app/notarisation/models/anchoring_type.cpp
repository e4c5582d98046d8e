/*
 * Converts the anchoring kind to its text and back; both functions must share one spelling, or a
 * written fullArchive would read back as proofOnly.
 */
#include "notarisation/models/anchoring_type.h"

namespace quorvantis::notarisation {

QString anchoringTypeName(AnchoringType type) {
    return type == AnchoringType::fullArchive ? QStringLiteral("fullArchive") : QStringLiteral("proofOnly");
}

AnchoringType anchoringTypeFromName(const QString& name) {
    return name == u"fullArchive" ? AnchoringType::fullArchive : AnchoringType::proofOnly;
}

} // namespace quorvantis::notarisation
