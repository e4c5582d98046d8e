#pragma once

#include "errors/app_exception.h"

#include <QString>
#include <exception>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// Why a proof's archive did not open. The cause travels up to the screen, which words it in the
// interface's language; the message is the cause's localisation key.
class ArchiveDecryptionFailure : public framework::AppException {
public:
    enum class Cause {
        // The key of the typed password fails the archive's authentication tag.
        wrongPassword,
        // The bytes, or the reply that carried them, are not an archive of the expected format.
        notAnArchive,
        // The bytes are not the ones the proof anchored.
        altered,
        // No reply from the vault, the ledger gateway or the sign-in service.
        offline,
        // The vault holds no archive of this fingerprint (404).
        notInVault,
        // The vault answered with another status.
        vaultUnavailable,
        signedOut,
        // A full-archive proof without a ledger transaction.
        notAnchored,
        // The gateway did not give the archive and this machine keeps no copy of it.
        ledgerUnavailable,
        // A 200 reply of the vault, or of the gateway for a full archive, without the archive (shared
        // proofs only).
        vaultReplyMalformed,
        ledgerReplyMalformed,
        // A shared proof's vault copy was refused or missing, and the gateway did not give the archive
        // (its status) or answered without it.
        fallbackUnavailable,
        fallbackMalformed,
        emptyArchive,
        // The environment file was never loaded, so the vault's address is unknown.
        environmentNotLoaded,
        other,
    };

    explicit ArchiveDecryptionFailure(Cause cause, int statusCode = 0);

    // What a failure of the layers below stands for; itself for an ArchiveDecryptionFailure.
    static ArchiveDecryptionFailure of(const std::exception& error);

    Cause cause() const { return m_cause; }
    // The HTTP status of the vault or the gateway, for the causes that name it; 0 otherwise.
    int statusCode() const { return m_statusCode; }
    QString text(const framework::Localisation& localisation) const;

private:
    Cause m_cause;
    int m_statusCode;
};

} // namespace quorvantis::proofs
