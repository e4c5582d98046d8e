/*
 * Builds successive values of the hash verifier's state: copyWith() copies the current one, lays
 * the given changes over it, then applies the flags that empty a field.
 */
#include "verification/models/hash_verifier_state.h"

namespace quorvantis::verification {

namespace {

// An empty change means "keep", so passing one can't empty the field; that is what the flags are
// for.
template <typename T> void keepOrReplace(std::optional<T>& field, const std::optional<T>& change) {
    if (change.has_value()) {
        field = change;
    }
}

} // namespace

// Built once on first use and shared by reference, so it stays const.
const HashVerifierState& HashVerifierState::initial() {
    static const HashVerifierState state;
    return state;
}

HashVerifierState HashVerifierState::copyWith(const HashVerifierStateChanges& changes) const {
    HashVerifierState next = *this;
    next.hashPhase = changes.hashPhase.value_or(hashPhase);
    keepOrReplace(next.fileName, changes.fileName);
    keepOrReplace(next.fileSize, changes.fileSize);
    keepOrReplace(next.computedHash, changes.computedHash);
    next.expectedHash = changes.expectedHash.value_or(expectedHash);
    keepOrReplace(next.hashMatches, changes.hashMatches);
    next.expectedIsNoFingerprint = changes.expectedIsNoFingerprint.value_or(expectedIsNoFingerprint);
    keepOrReplace(next.hashError, changes.hashError);
    next.decryptPhase = changes.decryptPhase.value_or(decryptPhase);
    keepOrReplace(next.decryptedBytes, changes.decryptedBytes);
    keepOrReplace(next.decryptError, changes.decryptError);
    keepOrReplace(next.savedPath, changes.savedPath);
    keepOrReplace(next.fileBytes, changes.fileBytes);
    // The flags come after the replacements and so win over a value given in the same call.
    if (changes.clearHashMatches) {
        next.hashMatches.reset();
        // With true in the state and nothing given, the copy above kept true and this makes it
        // false; a given true stays true.
        next.expectedIsNoFingerprint = changes.expectedIsNoFingerprint.value_or(false);
    }
    if (changes.clearDecryptedBytes) {
        next.decryptedBytes.reset();
    }
    if (changes.clearSavedPath) {
        next.savedPath.reset();
    }
    return next;
}

} // namespace quorvantis::verification
