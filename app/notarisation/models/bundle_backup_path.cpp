/*
 * Builds a backup's path from the user and the fingerprint, throwing before anything is joined,
 * with the refused text in the message.
 */
#include "notarisation/models/bundle_backup_path.h"

#include "errors/app_exception.h"
#include "notarisation/digest.h"

namespace quorvantis::notarisation {

QString bundleBackupPath(const QString& uid, const QString& fileHash) {
    if (!isFingerprint(fileHash)) {
        throw framework::AppException(QStringLiteral("Empreinte invalide : ") + fileHash);
    }
    return QStringLiteral("users/") + uid + QStringLiteral("/bundles/") + fileHash;
}

} // namespace quorvantis::notarisation
