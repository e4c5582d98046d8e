/*
 * Maps errors of the lower layers to causes, and causes to localisation keys. The static function
 * of tests an exception's type in a fixed order and returns the first match, with other as the
 * last resort. The constructor stores the key as the exception's message, and text looks the same
 * key up in the interface's language. keyOf is the single place that ties a cause to its wording,
 * so a new cause needs a case there.
 */
#include "proofs/decrypt/archive_decryption_failure.h"

#include "errors/format_error.h"
#include "hosted/hosted_service_error.h"
#include "identity/crypto/cipher_authentication_error.h"
#include "identity/services/invalid_ledger_id_error.h"
#include "localisation/localisation.h"
#include "network/http_error.h"

#include <QStringList>

namespace quorvantis::proofs {

namespace {

using Cause = ArchiveDecryptionFailure::Cause;

// Returns string literals, valid for the whole run. Causes that differ for callers can share a
// text: notAnArchive and the three malformed replies read the same on screen.
const char* keyOf(Cause cause) {
    switch (cause) {
    case Cause::wrongPassword:
        return "ui.notarisation_bundle_detail.mot_de_passe_ou_cle";
    case Cause::notAnArchive:
    case Cause::vaultReplyMalformed:
    case Cause::ledgerReplyMalformed:
    case Cause::fallbackMalformed:
        return "ui.notarisation_bundle_detail.archive_format_inattendu";
    case Cause::altered:
        return "ui.notarisation_bundle_detail.archive_non_conforme_empreinte";
    case Cause::offline:
        return "ui.notarisation_bundle_detail.reseau_indisponible";
    case Cause::notInVault:
        return "ui.notarisation_bundle_detail.archive_absente_du_coffre";
    case Cause::vaultUnavailable:
        return "ui.notarisation_bundle_detail.coffre_fort_inaccessible_verifiez_votre";
    case Cause::signedOut:
        return "ui.notarisation_bundle_detail.utilisateur_non_authentifie_reconnectez";
    case Cause::notAnchored:
        return "ui.notarisation_bundle_detail.aucune_transaction_arweave_pour_cette";
    case Cause::ledgerUnavailable:
    case Cause::fallbackUnavailable:
        return "ui.notarisation_bundle_detail.arweave_inaccessible_et_aucune_copie";
    case Cause::emptyArchive:
        return "ui.notarisation_bundle_detail.archive_vide_apres_dechiffrement_le";
    case Cause::environmentNotLoaded:
        return "ui.notarisation_bundle_detail.environnement_non_charge";
    // Leaves the switch for the general text below. Without a default label, compilers can warn
    // about a cause that has no case.
    case Cause::other:
        break;
    }
    return "ui.notarisation_bundle_detail.dechiffrement_impossible";
}

// Sorts the sign-in service's codes: a network failure counts as offline, three codes mean that
// the user has to sign in again, and the rest fall to other.
Cause causeOfHostedCode(const QString& code) {
    if (code == QLatin1String("network-request-failed")) {
        return Cause::offline;
    }
    static const QStringList signedOutCodes{QStringLiteral("no-current-user"),
                                            QStringLiteral("user-token-expired"),
                                            QStringLiteral("invalid-user-token")};
    return signedOutCodes.contains(code) ? Cause::signedOut : Cause::other;
}

} // namespace

ArchiveDecryptionFailure::ArchiveDecryptionFailure(Cause cause, int statusCode)
    : AppException(QString::fromLatin1(keyOf(cause)))
    , m_cause(cause)
    , m_statusCode(statusCode) {}

ArchiveDecryptionFailure ArchiveDecryptionFailure::of(const std::exception& error) {
    // Copied with its cause and status, so translating an error twice changes nothing.
    if (const auto* failure = dynamic_cast<const ArchiveDecryptionFailure*>(&error)) {
        return *failure;
    }
    if (dynamic_cast<const identity::CipherAuthenticationError*>(&error) != nullptr) {
        return ArchiveDecryptionFailure(Cause::wrongPassword);
    }
    if (const auto* http = dynamic_cast<const framework::HttpError*>(&error)) {
        // A refused address is this machine's setting, not the network.
        return ArchiveDecryptionFailure(
            http->kind() == framework::HttpError::Kind::refusedAddress ? Cause::other : Cause::offline);
    }
    if (const auto* hosted = dynamic_cast<const framework::HostedServiceError*>(&error)) {
        return ArchiveDecryptionFailure(causeOfHostedCode(hosted->code()));
    }
    // A record's transaction id that is no ledger id is a fault of the record, not of the archive.
    if (dynamic_cast<const identity::InvalidLedgerIdError*>(&error) != nullptr) {
        return ArchiveDecryptionFailure(Cause::other);
    }
    // Tested after the ledger id check, so an InvalidLedgerIdError gives other whatever its base
    // class is.
    if (dynamic_cast<const framework::FormatError*>(&error) != nullptr) {
        return ArchiveDecryptionFailure(Cause::notAnArchive);
    }
    return ArchiveDecryptionFailure(Cause::other);
}

// Passes statusCode for every cause; it is "0" where none was given.
QString ArchiveDecryptionFailure::text(const framework::Localisation& localisation) const {
    return localisation.tr(keyOf(m_cause), {{QStringLiteral("statusCode"), QString::number(m_statusCode)}});
}

} // namespace quorvantis::proofs
