#include "vault/services/restorable_record.h"

#include "notarisation/services/notarisation_repository.h"

namespace quorvantis::vault {

RestoreCheck restorableRecord(const QString& bundleId, const BundleMetadata& backup, qint64 nowMs) {
    if (!backup.notarisationMap) {
        return {std::nullopt, RestoreSkip::noRecord};
    }
    auto record = notarisation::NotarisationRecord::fromMap(*backup.notarisationMap);
    if (record.fileHash != bundleId || record.id != bundleId) {
        return {std::nullopt, RestoreSkip::otherProof};
    }
    // Compared on the side of the clock: a stored timestamp may be any number.
    if (record.isDraft() &&
        record.timestamp <= nowMs - notarisation::NotarisationRepository::kDraftLifetimeMs) {
        return {std::nullopt, RestoreSkip::expiredDraft};
    }
    return {std::move(record), RestoreSkip::none};
}

} // namespace quorvantis::vault
