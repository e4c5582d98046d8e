/*
 * Judges whether a member key belongs to an account. A stored identity check settles it alone;
 * without one, the key is tried on the account's backup texts and key wraps, and a success writes
 * the check so that later calls compare instead of decrypting. An account with nothing to try the
 * key on is reported unbound and nothing is written. Failed reads come back as unknown or nothing,
 * while writeIdentityCheck lets its failure reach the caller.
 */
#include "identity/services/identity_binding_service.h"

#include "errors/app_exception.h"
#include "settings/app_settings.h"
#include "shell/diagnostics/diagnostic_logger.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace quorvantis::identity {

namespace {

void console(const QString& line) {
    shell::DiagnosticLogger::printToStdout(line);
}

QString reason(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Removes null and empty strings alike. The repository returns an empty text for a document
// without the field, and decryptMetadataString accepts an empty text whatever the key, so one left
// in the list would make a wrong key look right.
QStringList nonEmpty(QStringList texts) {
    texts.removeAll(QString());
    return texts;
}

} // namespace

IdentityBindingService::IdentityBindingService(IdentityCheckRepository repository,
                                               MetadataCryptoService metadataCrypto,
                                               std::shared_ptr<const WorkspaceKeyUnwrapper> workspaceKeys)
    : m_repository(repository)
    , m_metadataCrypto(metadataCrypto)
    , m_workspaceKeys(std::move(workspaceKeys)) {}

// The user id is part of the keyed message, so one phrase yields different checks on two accounts.
// Changing the label, the order or the encoding would turn checks already stored into mismatches.
QString IdentityBindingService::computeIdentityCheck(const QByteArray& memberKey, const QString& uid) {
    const QByteArray message = QByteArray(framework::settings::kIdentityCheckLabel) + uid.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), memberKey.constData(), static_cast<int>(memberKey.size()),
             reinterpret_cast<const unsigned char*>(message.constData()), static_cast<size_t>(message.size()),
             digest, &length) == nullptr) {
        throw framework::AppException(QStringLiteral("HMAC-SHA256 indisponible."));
    }
    // Encodes the bytes written, not the whole buffer: SHA-256 fills 32, which become 44
    // characters with padding.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toBase64());
}

// Parameters are taken by value because the coroutine may resume after the caller's own strings
// are gone.
QCoro::Task<> IdentityBindingService::writeIdentityCheck(QString uid, QByteArray memberKey) const {
    const IdentityCheck check{IdentityCheck::kVersion, computeIdentityCheck(memberKey, uid)};
    co_await m_repository.saveIdentityCheck(uid, check);
}

QCoro::Task<IdentityBindingStatus> IdentityBindingService::checkIdentityBinding(QString uid,
                                                                                QByteArray memberKey) const {
    // Declared outside the try so that the binding write below can have its own handler.
    bool opened = false;
    try {
        const std::optional<IdentityCheck> stored = co_await m_repository.readIdentityCheck(uid);
        if (stored) {
            // A check of another version cannot be compared with this computation, so it proves
            // neither match nor mismatch.
            if (stored->version != IdentityCheck::kVersion) {
                co_return IdentityBindingStatus::unknown;
            }
            co_return computeIdentityCheck(memberKey, uid) == stored->check ? IdentityBindingStatus::matches
                                                                            : IdentityBindingStatus::mismatch;
        }
        // One query after the other, as the store is asked.
        const QStringList allBundleTexts = co_await m_repository.readBundleCiphertexts(uid);
        const QStringList allWraps = co_await m_repository.readMembershipWraps(uid);
        const QStringList bundleTexts = nonEmpty(allBundleTexts);
        const QStringList wraps = nonEmpty(allWraps);
        if (bundleTexts.isEmpty() && wraps.isEmpty()) {
            co_return IdentityBindingStatus::unbound;
        }
        opened = co_await opensAny(bundleTexts, wraps, memberKey);
    } catch (const std::exception& error) {
        console(QStringLiteral("[IDENTITY] Vérification impossible : ") + reason(error));
        co_return IdentityBindingStatus::unknown;
    }
    if (!opened) {
        co_return IdentityBindingStatus::mismatch;
    }
    // The key is proven by now. If the write fails the answer stands, and the next call finds no
    // document and repeats the trial.
    try {
        co_await writeIdentityCheck(uid, memberKey);
    } catch (const std::exception& error) {
        console(QStringLiteral("[IDENTITY] Liaison du compte antérieur reportée : ") + reason(error));
    }
    co_return IdentityBindingStatus::matches;
}

// The opened contents are dropped; success is the absence of an exception. With the repository's
// limit of 5 per kind, at most 10 texts are tried.
QCoro::Task<bool> IdentityBindingService::opensAny(QStringList bundleTexts, QStringList wraps,
                                                   QByteArray memberKey) const {
    // One try at a time; a text that does not open only moves on to the next.
    for (const QString& text : bundleTexts) {
        try {
            co_await m_metadataCrypto.decryptMetadataString(text, memberKey);
            co_return true;
        } catch (const std::exception&) {
            // The cipher has logged why; the next text may open.
        }
    }
    for (const QString& wrap : wraps) {
        try {
            co_await m_workspaceKeys->unwrapWorkspaceKey(wrap, memberKey);
            co_return true;
        } catch (const std::exception&) {
            // As above.
        }
    }
    co_return false;
}

// Needs no key, since it looks for data without opening it. Nothing must not be taken for false,
// or an unreachable store would make an existing account look new.
QCoro::Task<std::optional<bool>> IdentityBindingService::hasPriorIdentityData(QString uid) const {
    try {
        const std::optional<IdentityCheck> stored = co_await m_repository.readIdentityCheck(uid);
        if (stored) {
            co_return true;
        }
        // One query after the other, as the store is asked.
        const QStringList allBundleTexts = co_await m_repository.readBundleCiphertexts(uid);
        const QStringList allWraps = co_await m_repository.readMembershipWraps(uid);
        const QStringList bundleTexts = nonEmpty(allBundleTexts);
        const QStringList wraps = nonEmpty(allWraps);
        co_return !bundleTexts.isEmpty() || !wraps.isEmpty();
    } catch (const std::exception& error) {
        console(QStringLiteral("[IDENTITY] Vérification impossible : ") + reason(error));
    }
    co_return std::nullopt;
}

} // namespace quorvantis::identity
