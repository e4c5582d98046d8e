#pragma once

#include "hosted/documents/firebase_firestore.h"
#include "hosted/hosted_auth.h"

#include <QCoroTask>
#include <QString>

namespace quorvantis::proofs {

// Removes a deleted proof's cloud backup users/{uid}/bundles/{fileHash}, which would otherwise bring the
// proof back at the next restore of the vault.
class CloudBackupRemoval {
public:
    CloudBackupRemoval(framework::HostedAuth& auth, framework::documents::FirebaseFirestore& documents);

    // Nothing to remove while nobody is signed in; a failure of the store reaches the caller.
    QCoro::Task<> removeBackup(QString fileHash);

private:
    framework::HostedAuth& m_auth;
    framework::documents::FirebaseFirestore& m_documents;
};

} // namespace quorvantis::proofs
