#pragma once

#include "notarisation/models/notarisation_record.h"
#include "vault/records/bundle_metadata.h"

#include <QString>
#include <optional>

namespace quorvantis::vault {

// Why a backup stays in the cloud instead of coming back as a local proof.
enum class RestoreSkip {
    none,
    // It carries no record.
    noRecord,
    // Its record is filed under another fingerprint than the backup: it would come back at every pass.
    otherProof,
    // A draft past its life: the purge would remove it again at once.
    expiredDraft,
};

struct RestoreCheck {
    std::optional<notarisation::NotarisationRecord> record;
    RestoreSkip skip = RestoreSkip::none;
};

// The proof a backup would bring back, or the reason it stays. A record that does not read fails.
RestoreCheck restorableRecord(const QString& bundleId, const BundleMetadata& backup, qint64 nowMs);

} // namespace quorvantis::vault
