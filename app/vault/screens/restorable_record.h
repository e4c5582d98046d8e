#pragma once

#include "notarisation/models/notarisation_record.h"
#include "vault/records/bundle_metadata.h"

#include <QString>
#include <optional>

namespace quorvantis::vault {

// The proof a backup would bring back, or none when it must stay in the cloud: it carries no record, its
// record is filed under another fingerprint than the backup (it would come back at every synchronisation),
// or it is a draft past its life (the purge would remove it again). A record that does not read fails.
std::optional<notarisation::NotarisationRecord> restorableRecord(const QString& bundleId,
                                                                 const BundleMetadata& backup, qint64 nowMs);

} // namespace quorvantis::vault
