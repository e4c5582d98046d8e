#pragma once

#include "notarisation/models/notarisation_record.h"
#include "vault/records/bundle_metadata.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorvantis::vault {

// The figures both vault layouts derive from the local list and the cloud map at each rendering.
struct VaultCloudCounts {
    // Backups that carry a proof record.
    int cloudProofs = 0;
    // Of those, the ones whose proof is not on this machine: what a synchronisation would restore.
    int missing = 0;

    static VaultCloudCounts of(const std::vector<notarisation::NotarisationRecord>& local,
                               const QHash<QString, BundleMetadata>& cloud);
};

namespace vault_view {

// The search text trimmed and in lower case.
QString searchQuery(const QString& text);
// Whether the proof's title or description holds the query (already trimmed and lower-cased).
bool matches(const notarisation::NotarisationRecord& record, const QString& query);
// The signature whole up to limit characters, else its first limit characters and ellipsis.
QString shortenedSignature(const QString& signature, int limit, const QString& ellipsis);
// The first 16 characters, "…" and the last 8.
QString shortenedPublicKey(const QString& publicKey);
// "1. word", "2. word", ... from the phrase split at each single space.
QStringList phraseChips(const QString& phrase);

} // namespace vault_view

} // namespace quorvantis::vault
