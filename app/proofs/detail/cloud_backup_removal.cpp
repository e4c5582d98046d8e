/*
 * Deletes one backup document, addressed by the signed-in user's uid and the proof's fileHash,
 * through two awaited calls.
 */
#include "proofs/detail/cloud_backup_removal.h"

#include "hosted/documents/document_reference.h"
#include "notarisation/models/bundle_backup_path.h"

namespace quorvantis::proofs {

CloudBackupRemoval::CloudBackupRemoval(framework::HostedAuth& auth,
                                       framework::documents::FirebaseFirestore& documents)
    : m_auth(auth)
    , m_documents(documents) {}

// fileHash is taken by value because the coroutine still reads it after suspending for the user.
QCoro::Task<> CloudBackupRemoval::removeBackup(QString fileHash) {
    const std::optional<framework::HostedUser> user = co_await m_auth.currentUser();
    if (!user) {
        co_return;
    }
    co_await m_documents.doc(notarisation::bundleBackupPath(user->uid, fileHash)).remove();
}

} // namespace quorvantis::proofs
