#pragma once

#include <QString>

namespace quorvantis::notarisation {

// proofOnly: the backend anchors fingerprint and signature; fullArchive: it also keeps the archive.
enum class AnchoringType { proofOnly, fullArchive };

QString anchoringTypeName(AnchoringType type);
// fullArchive for exactly "fullArchive", proofOnly for anything else.
AnchoringType anchoringTypeFromName(const QString& name);

} // namespace quorvantis::notarisation
