#pragma once

#include <QString>

namespace quorvantis::notarisation {

// The store path of a proof's cloud backup, users/{uid}/bundles/{fileHash}. The fingerprint becomes part
// of a document path, so anything but a fingerprint is refused (AppException "Empreinte invalide : ").
QString bundleBackupPath(const QString& uid, const QString& fileHash);

} // namespace quorvantis::notarisation
