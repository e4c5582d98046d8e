#pragma once

#include "shell/store/key_value_box.h"

#include <QString>
#include <QStringList>

namespace quorvantis::shell {

// What one user leaves in the local box and the documents folder, found from the key forms of the box
// (the box keeps its keys only as HMACs, so they cannot be listed) and the user's own record lists.
// Entries of other users stay out of it, and so do the installation's shared lists (web captures, the
// list written while nobody was signed in).
struct UserVaultEntries {
    // Box keys to delete: the user's lists, flags and proof passwords, and the installation-wide entries
    // that must not outlive an account (the recovery phrase, the cached ID token, the counters).
    QStringList boxKeys;
    // Fingerprints of the user's records, whose cached archives are "vault_" + fingerprint + ".bin".
    QStringList archiveFingerprints;
    // False when a record list could not be read, so some of the user's entries may be missing above.
    bool complete = true;

    static UserVaultEntries of(const KeyValueBox& box, const QString& userId);
    static bool isFingerprint(const QString& text);
};

} // namespace quorvantis::shell
