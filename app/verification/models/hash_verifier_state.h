#pragma once

#include "verification/models/decrypt_phase.h"
#include "verification/models/hash_phase.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvantis::verification {

// What copyWith may replace; a field left empty keeps the state's value. Only the three flags empty a
// field (whatever is given for it; clearHashMatches also ends the no-fingerprint answer unless it is
// given); reset empties the others.
struct HashVerifierStateChanges {
    std::optional<HashPhase> hashPhase{};
    std::optional<QString> fileName{};
    std::optional<qint64> fileSize{};
    std::optional<QString> computedHash{};
    std::optional<QString> expectedHash{};
    std::optional<bool> hashMatches{};
    std::optional<bool> expectedIsNoFingerprint{};
    std::optional<QString> hashError{};
    std::optional<DecryptPhase> decryptPhase{};
    std::optional<QByteArray> decryptedBytes{};
    std::optional<QString> decryptError{};
    std::optional<QString> savedPath{};
    std::optional<QByteArray> fileBytes{};
    bool clearHashMatches = false;
    bool clearDecryptedBytes = false;
    bool clearSavedPath = false;
};

// The hash verifier's file, its fingerprint, the comparison with an expected one and the decryption of
// the file as an archive. Immutable: every change is a new value.
struct HashVerifierState {
    HashPhase hashPhase = HashPhase::idle;
    std::optional<QString> fileName;
    std::optional<qint64> fileSize;
    std::optional<QString> computedHash;
    // As typed, not trimmed.
    QString expectedHash;
    std::optional<bool> hashMatches;
    // The last comparison found that the pasted text is no SHA-256 fingerprint, so it compared nothing.
    bool expectedIsNoFingerprint = false;
    std::optional<QString> hashError;
    DecryptPhase decryptPhase = DecryptPhase::idle;
    std::optional<QByteArray> decryptedBytes;
    std::optional<QString> decryptError;
    std::optional<QString> savedPath;
    std::optional<QByteArray> fileBytes;

    static const HashVerifierState& initial();

    HashVerifierState copyWith(const HashVerifierStateChanges& changes) const;

    bool operator==(const HashVerifierState&) const = default;
};

} // namespace quorvantis::verification
