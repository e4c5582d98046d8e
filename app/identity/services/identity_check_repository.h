#pragma once

#include "hosted/documents/firebase_firestore.h"
#include "identity/models/identity_check.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvantis::identity {

// The documents the identity binding reads and writes. Every read asks the store itself, never the
// local cache, so an unreachable store is a failure rather than an old answer.
class IdentityCheckRepository {
public:
    // At most this many backups and memberships are probed.
    static constexpr qint64 kProbeLimit = 5;

    explicit IdentityCheckRepository(framework::documents::FirebaseFirestore& firestore)
        : m_firestore(&firestore) {}

    // Nothing when users/{uid}/identity/current does not exist.
    QCoro::Task<std::optional<IdentityCheck>> readIdentityCheck(QString uid) const;
    // Replaces the whole document, with the store's time as updatedAt.
    QCoro::Task<> saveIdentityCheck(QString uid, IdentityCheck check) const;
    // encryptedMetadata of the first backups the store returns; empty where the field is missing.
    QCoro::Task<QStringList> readBundleCiphertexts(QString uid) const;
    // encryptedWmk of the first approved memberships of the user; empty where the field is missing.
    QCoro::Task<QStringList> readMembershipWraps(QString uid) const;

private:
    framework::documents::DocumentReference identityDocument(const QString& uid) const;

    framework::documents::FirebaseFirestore* m_firestore;
};

} // namespace quorvantis::identity
