#pragma once

#include "vault/records/bundle_metadata.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace quorvantis::vault {

// What one vault layout knows while it is open; lost when it closes, nothing of it is stored.
struct VaultScreenState {
    // The gate was passed; until then the layout shows its locked view.
    bool isAuthenticated = false;
    bool isPhraseRevealed = false;
    // A synchronisation runs; its controls are disabled meanwhile.
    bool isSyncing = false;
    // By fingerprint, the password read when the proof's password was last shown ("" when none is stored).
    QHash<QString, QString> revealedPasswords;
    // The fingerprints whose password is shown now.
    QSet<QString> shownPasswordIds;
    // By fingerprint, the backups this layout's synchronisations wrote that the file-management state
    // does not show yet: counted with the cloud's until it does.
    QHash<QString, BundleMetadata> savedBackups;
};

} // namespace quorvantis::vault
