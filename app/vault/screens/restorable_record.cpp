/*
 * Decodes the record carried in a backup's metadata and returns it only if it passes an identity
 * check and, for drafts, an age check.
 */
#include "vault/screens/restorable_record.h"

#include "notarisation/services/notarisation_repository.h"

namespace quorvantis::vault {

std::optional<notarisation::NotarisationRecord> restorableRecord(const QString& bundleId,
                                                                 const BundleMetadata& backup, qint64 nowMs) {
    if (!backup.notarisationMap) {
        return std::nullopt;
    }
    auto record = notarisation::NotarisationRecord::fromMap(*backup.notarisationMap);
    if (record.fileHash != bundleId || record.id != bundleId) {
        return std::nullopt;
    }
    const bool draft = !record.txid || record.txid->isEmpty();
    // An age equal to the lifetime already counts as expired; a record with a non-empty txid skips
    // this test whatever its age.
    if (draft && nowMs - record.timestamp >= notarisation::NotarisationRepository::kDraftLifetimeMs) {
        return std::nullopt;
    }
    return record;
}

} // namespace quorvantis::vault
