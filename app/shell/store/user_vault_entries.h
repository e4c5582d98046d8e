#pragma once

#include "shell/store/key_value_box.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvantis::shell {

// What one user leaves in the local box and the documents folder, found from the key forms of the box
// (the box keeps its keys only as HMACs, so they cannot be listed) and the user's own record lists.
// Entries of other users stay out of it, and so do the installation's shared lists (the list written while
// nobody was signed in, the web captures without owner); the user's own web captures leave the shared list.
struct UserVaultEntries {
    // Box keys to delete: the user's lists, flags and proof passwords, and the installation-wide entries
    // that must not outlive an account (the recovery phrase, the cached ID token, the counters).
    QStringList boxKeys;
    // Fingerprints of the user's records, whose cached archives are "vault_" + fingerprint + ".bin" and
    // cached certificates "pdf_cache_v4_" + language + "_" + fingerprint + ".pdf".
    QStringList archiveFingerprints;
    // Fingerprints of the user's own web captures, whose archives are "web_constat_" + fingerprint + ".bin".
    QStringList webCaptureFingerprints;
    // The screenshot paths those captures name; only files of the documents folder are deleted.
    QStringList webCaptureScreenshots;
    // The installation's capture list without the user's captures, when it held any.
    std::optional<QString> remainingWebCaptures;
    // False when a record list could not be read, so some of the user's entries may be missing above.
    bool complete = true;

    static UserVaultEntries of(const KeyValueBox& box, const QString& userId);
    static bool isFingerprint(const QString& text);
};

} // namespace quorvantis::shell
