#pragma once

namespace quorvantis::vault {

// The localisation keys with which one vault layout reports its synchronisation and its gates: the
// narrow screen and the desktop layout each have their own family.
struct VaultOperationKeys {
    const char* userNotSignedIn;
    // Only the narrow screen reads the file-management state itself.
    const char* filesUnavailable;
    const char* syncFailed;
    const char* backedUpAndRestored;
    const char* backedUpOnly;
    const char* restoredOnly;
    const char* alreadySynchronised;
    // Some backups were not written: none of the proofs went through, or only part of them.
    const char* nothingBackedUp;
    const char* partlySynchronised;
    const char* unlockRefused;
    const char* revealRefused;

    static const VaultOperationKeys mobile;
    static const VaultOperationKeys desktop;
};

} // namespace quorvantis::vault
