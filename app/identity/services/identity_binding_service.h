#pragma once

#include "identity/models/identity_binding_status.h"
#include "identity/services/identity_check_repository.h"
#include "identity/services/metadata_crypto_service.h"
#include "identity/services/workspace_key_unwrapper.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace quorvantis::identity {

// Binds a recovery phrase to an account through a keyed check in the account's identity document, and
// judges the stored phrase against it. An account without a document is bound on first use, but only
// to a phrase that opens one of its cloud backups or workspace key wraps when it holds any.
class IdentityBindingService {
public:
    IdentityBindingService(IdentityCheckRepository repository, MetadataCryptoService metadataCrypto,
                           std::shared_ptr<const WorkspaceKeyUnwrapper> workspaceKeys);

    // Standard base64 (44 characters) of HMAC-SHA256 under the member key over the identity-check label
    // followed by the user id.
    static QString computeIdentityCheck(const QByteArray& memberKey, const QString& uid);
    // Replaces the account's document with version 1 and the check of this member key.
    QCoro::Task<> writeIdentityCheck(QString uid, QByteArray memberKey) const;
    // Never throws: a failed read is unknown.
    QCoro::Task<IdentityBindingStatus> checkIdentityBinding(QString uid, QByteArray memberKey) const;
    // Whether the account already has an identity: a document, or a non-empty backup text or key wrap.
    // Nothing when that cannot be read.
    QCoro::Task<std::optional<bool>> hasPriorIdentityData(QString uid) const;

private:
    // Whether the member key opens one of the backup texts or, failing that, one of the wraps.
    QCoro::Task<bool> opensAny(QStringList bundleTexts, QStringList wraps, QByteArray memberKey) const;

    IdentityCheckRepository m_repository;
    MetadataCryptoService m_metadataCrypto;
    std::shared_ptr<const WorkspaceKeyUnwrapper> m_workspaceKeys;
};

} // namespace quorvantis::identity
