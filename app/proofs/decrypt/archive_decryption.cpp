/*
 * Takes a proof's archive through fetching, fingerprint check, decryption and unzipping, as a
 * chain of coroutines. decrypt wraps open and turns the exceptions that escape it into an
 * ArchiveDecryptionFailure. open picks the vault or the ledger, hands the fetched bytes to
 * checkedKey, and decrypts and unzips them once that has returned the key. The object holds
 * nothing but its Parts, which the const methods read without changing. The two providers at the
 * end build the own-proof and shared-proof variants; the policy decides on fallbacks and on how
 * replies are read.
 */
#include "proofs/decrypt/archive_decryption.h"

#include "config/environment_provider.h"
#include "errors/error_type_name.h"
#include "errors/format_error.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_auth_provider.h"
#include "identity/services/archive_service.h"
#include "notarisation/models/anchoring_type.h"
#include "proofs/decrypt/archive_decryption_failure.h"
#include "shell/backend/backend_access.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "tasks/run_in_worker.h"

namespace quorvantis::proofs {

using identity::ArchiveService;
using notarisation::AnchoringType;
using notarisation::NotarisationRecord;

namespace {

using Cause = ArchiveDecryptionFailure::Cause;

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString octets(qsizetype count) {
    return QString::number(count) + QStringLiteral(" octets");
}

// A vault that refuses the ID token says that the session is over.
Cause vaultFailureCause(int statusCode) {
    switch (statusCode) {
    case 401:
        return Cause::signedOut;
    case 404:
        return Cause::notInVault;
    default:
        return Cause::vaultUnavailable;
    }
}

} // namespace

ArchiveDecryption::ArchiveDecryption(Parts parts)
    : m_parts(std::move(parts)) {}

ProofArchiveSource::BodyReading ArchiveDecryption::bodyReading() const {
    return m_parts.policy == Policy::sharedProof ? ProofArchiveSource::BodyReading::byContentType
                                                 : ProofArchiveSource::BodyReading::utf8;
}

void ArchiveDecryption::log(const QString& text) const {
    m_parts.console(QStringLiteral("[VAULT DEBUG] ") + text);
}

QCoro::Task<ArchiveDecryption::Result> ArchiveDecryption::decrypt(NotarisationRecord record,
                                                                  QString password) const {
    // The coroutine holds an owner of its own, so the object outlives the suspensions below even
    // if the caller drops its pointer; this needs an object already owned by a shared_ptr. The
    // record and the password are taken by value and live in this frame, so open can borrow them
    // by reference.
    const auto self = shared_from_this();
    try {
        co_return co_await open(record, password);
    } catch (const ArchiveDecryptionFailure&) {
        // Already names its cause, so it passes on unchanged with its status, ahead of the general
        // handler below that logs and translates.
        throw;
    } catch (const std::exception& error) {
        // The screen words the cause only: the failure itself is kept here.
        log(QStringLiteral("❌ ") + framework::errorTypeName(error) + QStringLiteral(" : ") +
            QString::fromUtf8(error.what()));
        throw ArchiveDecryptionFailure::of(error);
    }
}

QCoro::Task<ArchiveDecryption::Result> ArchiveDecryption::open(const NotarisationRecord& record,
                                                               const QString& password) const {
    // Only proofOnly leads to the vault; every other anchoring type takes the ledger path, which
    // fails with notAnchored if the record has no transaction.
    const bool proofOnly = record.anchoringType == AnchoringType::proofOnly;
    log(QStringLiteral("========== _decryptAndBrowse =========="));
    log(QStringLiteral("anchoringType: ") + notarisation::anchoringTypeName(record.anchoringType));
    log(QStringLiteral("isProofOnly: ") + yesNo(proofOnly));
    log(QStringLiteral("fileHash: ") + record.fileHash);
    log(QStringLiteral("txid: ") + record.txid.value_or(QStringLiteral("null")));

    FetchedArchive archive;
    if (proofOnly) {
        archive = co_await fromVault(record);
    } else {
        archive = co_await fromLedger(record);
    }
    // The key must come before the decryption: checkedKey reads archive.bytes and throws when they
    // are not the anchored ones, and the next line moves them away.
    QByteArray key = co_await checkedKey(archive, record.fileHash, password);
    QByteArray plain = co_await ArchiveService::decryptArchiveBody(key, std::move(archive.bytes));
    log(QStringLiteral("Déchiffrement OK: ") + octets(plain.size()));
    const identity::ZipArchive zip = co_await ArchiveService::decodeZipInWorker(std::move(plain));
    log(QStringLiteral("ZIP décodé: ") + QString::number(zip.entries.size()) + QStringLiteral(" fichiers"));

    Result result{DecryptedArchive::fromZip(zip, record, m_parts.console), std::move(key)};
    log(QStringLiteral("actualFiles: [") + result.archive.names.join(QStringLiteral(", ")) +
        QStringLiteral("]"));
    if (result.archive.names.isEmpty()) {
        throw ArchiveDecryptionFailure(Cause::emptyArchive);
    }
    co_return result;
}

QCoro::Task<QByteArray> ArchiveDecryption::checkedKey(const FetchedArchive& archive, const QString& fileHash,
                                                      const QString& password) const {
    // Both read the archive only, so the key is derived on one worker while another checks the
    // fingerprint, unless the bytes were hashed as they arrived. They see it through views: a copy held by
    // a finishing worker would make the decryption that follows copy a hundred megabytes before writing
    // over them.
    const QByteArray view = QByteArray::fromRawData(archive.bytes.constData(), archive.bytes.size());
    // Held without awaiting it, so the fingerprint is checked meanwhile. An error in the
    // derivation surfaces only where the task is awaited, and after a mismatch it gives way to
    // altered.
    QCoro::Task<QByteArray> derivation = ArchiveService::deriveArchiveKey(view, password);
    bool matches = false;
    // A download may carry the digest computed while it arrived; a copy from the cache carries
    // none and is hashed here in full.
    if (archive.sha256) {
        matches = ProofArchiveSource::isFileHash(*archive.sha256, fileHash);
    } else {
        matches = co_await framework::runInWorker(&ProofArchiveSource::matchesFileHash, view, fileHash);
    }
    // Whatever answered, only the bytes the proof anchored are opened.
    if (!matches) {
        log(QStringLiteral("❌ Empreinte SHA-256 différente de fileHash"));
        // The derivation still reads the view of the caller's bytes, so it has to finish before
        // the throw lets open release them; otherwise its worker would read freed memory.
        try {
            co_await std::move(derivation);
        } catch (const std::exception&) {
            // Dropped on purpose: the key of bytes that are not the proof's archive means nothing.
        }
        throw ArchiveDecryptionFailure(Cause::altered);
    }
    log(QStringLiteral("encryptedArchiveBytes: ") + octets(archive.bytes.size()));
    log(QStringLiteral("Déchiffrement AES en cours..."));
    // Awaited before returning, so the view has no reader left when open moves the bytes into the
    // decryption.
    co_return co_await std::move(derivation);
}

// Asks for the user, the ID token and the App Check token in that order, then for the archive; a
// missing user ends it before either token is requested.
QCoro::Task<FetchedArchive> ArchiveDecryption::fromVault(const NotarisationRecord& record) const {
    const std::optional<framework::HostedUser> user = co_await m_parts.hostedAuth->currentUser();
    log(QStringLiteral("currentUser: ") + (user ? user->uid : QStringLiteral("null")));
    if (!user) {
        throw ArchiveDecryptionFailure(Cause::signedOut);
    }
    const QString idToken = co_await m_parts.hostedAuth->idToken(false);
    log(QStringLiteral("idToken obtenu: longueur=") + QString::number(idToken.size()));
    const std::optional<QString> appCheckToken = co_await m_parts.backendAccess->getAppCheckToken();
    log(QStringLiteral("appCheckToken obtenu: longueur=") +
        QString::number(appCheckToken.value_or(QString()).size()));
    // Stops a shared proof before the download; an own proof goes on without the environment file.
    if (m_parts.policy == Policy::sharedProof && !m_parts.environmentLoaded) {
        log(QStringLiteral("❌ Fichier .env non chargé : requête vault annulée"));
        throw ArchiveDecryptionFailure(Cause::environmentNotLoaded);
    }

    log(QStringLiteral("VEK_BACKEND_URL depuis .env: \"") +
        m_parts.configuredBackendUrl.value_or(QStringLiteral("null")) + QStringLiteral("\""));
    log(QStringLiteral("backendUrl utilisé: ") + m_parts.backendOrigin);
    log(QStringLiteral("URL complète: ") + m_parts.source->vaultAddress(record.fileHash));
    log(QStringLiteral("Headers envoyés: Authorization présent=") + yesNo(!idToken.isEmpty()) +
        QStringLiteral(" (longueur=") + QString::number(idToken.size()) +
        QStringLiteral("), X-Firebase-AppCheck présent=") +
        yesNo(appCheckToken && !appCheckToken->isEmpty()));

    const ArchiveDownload reply =
        co_await checkedReply(m_parts.source->downloadFromVault(record.fileHash, idToken, appCheckToken,
                                                                m_parts.vaultTimeout, bodyReading()),
                              Cause::vaultReplyMalformed);
    log(QStringLiteral("statusCode: ") + QString::number(reply.statusCode));
    log(QStringLiteral("response body (500 chars max): ") + QString::fromUtf8(reply.body.left(500)));
    const QString txid = record.txid.value_or(QString());
    // A shared proof refused (401) or missing (404) in the vault is tried on the gateway if it has
    // a transaction: a 404 with a txid goes there, a 404 without one ends as notInVault, and a 500
    // ends as vaultUnavailable with or without a txid.
    if (m_parts.policy == Policy::sharedProof && (reply.statusCode == 401 || reply.statusCode == 404) &&
        !txid.isEmpty()) {
        co_return co_await fromLedgerAfterVault(txid);
    }
    if (reply.statusCode != 200) {
        log(QStringLiteral("❌ Échec téléchargement vault: ") + QString::number(reply.statusCode));
        throw ArchiveDecryptionFailure(vaultFailureCause(reply.statusCode), reply.statusCode);
    }
    log(QStringLiteral("✅ Archive reçue: ") + octets(reply.archive->size()));
    co_return FetchedArchive{*reply.archive, reply.archiveSha256};
}

QCoro::Task<FetchedArchive> ArchiveDecryption::fromLedger(const NotarisationRecord& record) const {
    const QString txid = record.txid.value_or(QString());
    log(QStringLiteral("Mode Arweave — txid: ") + record.txid.value_or(QStringLiteral("null")));
    // An absent transaction id and an empty one are the same here: both fail before a request is
    // made.
    if (txid.isEmpty()) {
        throw ArchiveDecryptionFailure(Cause::notAnchored);
    }
    log(QStringLiteral("Arweave URL: ") + m_parts.source->gatewayAddress(txid));
    // No reply at all (time-out, network) fails here: only an answer of the gateway leads to the cache.
    const ArchiveDownload reply = co_await checkedReply(
        m_parts.source->downloadFromGateway(txid, m_parts.gatewayTimeout, bodyReading()),
        Cause::ledgerReplyMalformed);
    log(QStringLiteral("Arweave statusCode: ") + QString::number(reply.statusCode));
    if (reply.statusCode == 200) {
        log(QStringLiteral("✅ Archive Arweave reçue: ") + octets(reply.archive->size()));
        co_return FetchedArchive{*reply.archive, reply.archiveSha256};
    }
    // A shared proof stops at the gateway's refusal; the cache below is for own proofs.
    if (m_parts.policy == Policy::sharedProof) {
        throw ArchiveDecryptionFailure(Cause::ledgerUnavailable, reply.statusCode);
    }
    log(QStringLiteral("Arweave ") + QString::number(reply.statusCode) +
        QStringLiteral(" — tentative vault local..."));
    // The cache is looked up by fingerprint, not by transaction id. When it has no entry, the
    // error carries the gateway's status, the answer that led here.
    std::optional<QByteArray> cached = m_parts.source->readCache(record.fileHash);
    if (!cached) {
        throw ArchiveDecryptionFailure(Cause::ledgerUnavailable, reply.statusCode);
    }
    log(QStringLiteral("✅ Vault local trouvé: ") + octets(cached->size()));
    // No digest is given, so checkedKey hashes the cached bytes: they pass the same check as a
    // download.
    co_return FetchedArchive{std::move(*cached), std::nullopt};
}

// Uses two causes of its own, so a caller can tell a gateway failure after the vault's refusal
// from one where the ledger was the first source. The cache is not read here either.
QCoro::Task<FetchedArchive> ArchiveDecryption::fromLedgerAfterVault(const QString& txid) const {
    log(QStringLiteral("Vault indisponible — tentative Arweave: ") + m_parts.source->gatewayAddress(txid));
    const ArchiveDownload reply = co_await checkedReply(
        m_parts.source->downloadFromGateway(txid, m_parts.gatewayTimeout, bodyReading()),
        Cause::fallbackMalformed);
    log(QStringLiteral("Arweave statusCode: ") + QString::number(reply.statusCode));
    if (reply.statusCode != 200) {
        throw ArchiveDecryptionFailure(Cause::fallbackUnavailable, reply.statusCode);
    }
    co_return FetchedArchive{*reply.archive, reply.archiveSha256};
}

QCoro::Task<ArchiveDownload> ArchiveDecryption::checkedReply(QCoro::Task<ArchiveDownload> download,
                                                             Cause cause) const {
    try {
        co_return co_await std::move(download);
    } catch (const framework::FormatError&) {
        // An own proof's FormatError goes on to decrypt, where it is translated to notAnArchive; a
        // shared proof leaves the handler and gets the cause of the request that failed.
        if (m_parts.policy != Policy::sharedProof) {
            throw;
        }
    }
    throw ArchiveDecryptionFailure(cause);
}

namespace {

// Reads the dependencies both providers share. The fields it leaves alone keep the defaults of
// Parts: the ownProof policy, 15 seconds for the vault and 20 for the gateway.
ArchiveDecryption::Parts runParts(framework::state::Ref& ref) {
    ArchiveDecryption::Parts parts;
    parts.source = ref.read(proofArchiveSourceProvider);
    parts.hostedAuth = ref.read(framework::hostedAuthProvider);
    parts.backendAccess = ref.read(shell::backendAccessProvider);
    // Empty when no environment was loaded: the URL then stays empty and environmentLoaded becomes
    // false, which stops a shared proof in fromVault.
    const std::optional<framework::Environment> environment = ref.read(framework::environmentProvider);
    parts.configuredBackendUrl =
        environment ? environment->value(QStringLiteral("VEK_BACKEND_URL")) : std::nullopt;
    parts.environmentLoaded = environment.has_value();
    parts.backendOrigin = ref.read(shell::backendOriginProvider);
    parts.console = shell::DiagnosticLogger::printToStdout;
    return parts;
}

} // namespace

const framework::state::Provider<std::shared_ptr<const ArchiveDecryption>>
    archiveDecryptionProvider("archiveDecryptionProvider", [](framework::state::Ref& ref) {
        return std::make_shared<const ArchiveDecryption>(runParts(ref));
    });

const framework::state::Provider<std::shared_ptr<const ArchiveDecryption>>
    sharedArchiveDecryptionProvider("sharedArchiveDecryptionProvider", [](framework::state::Ref& ref) {
        ArchiveDecryption::Parts parts = runParts(ref);
        parts.policy = ArchiveDecryption::Policy::sharedProof;
        parts.vaultTimeout = std::chrono::seconds(15);
        // Shortens the default of 20 seconds; the vault's 15 equal its default.
        parts.gatewayTimeout = std::chrono::seconds(15);
        return std::make_shared<const ArchiveDecryption>(std::move(parts));
    });

} // namespace quorvantis::proofs
