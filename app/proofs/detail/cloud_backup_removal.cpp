#include "proofs/detail/cloud_backup_removal.h"

#include "errors/app_exception.h"
#include "hosted/documents/document_reference.h"
#include "notarisation/digest.h"

namespace quorvantis::proofs {

CloudBackupRemoval::CloudBackupRemoval(framework::HostedAuth& auth,
                                       framework::documents::FirebaseFirestore& documents)
    : m_auth(auth)
    , m_documents(documents) {}

QCoro::Task<> CloudBackupRemoval::removeBackup(QString fileHash) {
    // The fingerprint becomes a document path: nothing else may reach it.
    if (!notarisation::isFingerprint(fileHash)) {
        throw framework::AppException(QStringLiteral("Empreinte invalide : ") + fileHash);
    }
    const std::optional<framework::HostedUser> user = co_await m_auth.currentUser();
    if (!user) {
        co_return;
    }
    co_await m_documents.doc(QStringLiteral("users/") + user->uid + QStringLiteral("/bundles/") + fileHash)
        .remove();
}

} // namespace quorvantis::proofs
