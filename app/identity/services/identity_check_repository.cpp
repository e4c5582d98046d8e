/*
 * Maps the questions of the identity binding onto Firestore: one fixed document per user for the
 * check, and two limited queries that collect encrypted texts to try a key on. The queries return
 * raw texts, empty ones included, and leave filtering and decryption to the caller. Store failures
 * are not caught here.
 */
#include "identity/services/identity_check_repository.h"

#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/field_value.h"
#include "hosted/documents/query.h"

namespace quorvantis::identity {

using framework::documents::DocumentReference;
using framework::documents::FieldValue;
using framework::documents::GetOptions;
using framework::documents::QuerySnapshot;
using framework::documents::Source;

namespace {

// Gives one text per document, in the snapshot's order. A missing field becomes an empty string
// instead of being skipped, so callers must filter.
QStringList fieldOfEach(const QuerySnapshot& snapshot, const QString& field) {
    QStringList texts;
    for (const auto& document : snapshot.docs()) {
        texts.append(document.data().value(field).toString());
    }
    return texts;
}

} // namespace

// The read and the write both take their path from here, so they address the same document.
DocumentReference IdentityCheckRepository::identityDocument(const QString& uid) const {
    // Built segment by segment, so a user id can only ever name one document id.
    return m_firestore->collection(QStringLiteral("users"))
        .doc(uid)
        .collection(QStringLiteral("identity"))
        .doc(QStringLiteral("current"));
}

QCoro::Task<std::optional<IdentityCheck>> IdentityCheckRepository::readIdentityCheck(QString uid) const {
    const DocumentReference document = identityDocument(uid);
    const auto snapshot = co_await document.get(GetOptions{Source::server});
    if (!snapshot.exists()) {
        co_return std::nullopt;
    }
    co_return IdentityCheck::fromMap(snapshot.data());
}

QCoro::Task<> IdentityCheckRepository::saveIdentityCheck(QString uid, IdentityCheck check) const {
    const DocumentReference document = identityDocument(uid);
    QCborMap data = check.toMap();
    // Added beside the check's own fields as a marker that the store replaces with its time, so
    // the local clock plays no part.
    data.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    co_await document.set(data);
}

QCoro::Task<QStringList> IdentityCheckRepository::readBundleCiphertexts(QString uid) const {
    const auto query = m_firestore->collection(QStringLiteral("users"))
                           .doc(uid)
                           .collection(QStringLiteral("bundles"))
                           .limit(kProbeLimit);
    const QuerySnapshot snapshot = co_await query.get();
    co_return fieldOfEach(snapshot, QStringLiteral("encryptedMetadata"));
}

QCoro::Task<QStringList> IdentityCheckRepository::readMembershipWraps(QString uid) const {
    // A collection group spans the members collections under every parent, so the uid filter is
    // what confines the result to this user. Approval is filtered before the limit applies:
    // pending memberships do not use up the 5 places.
    const auto query = m_firestore->collectionGroup(QStringLiteral("members"))
                           .where(QStringLiteral("uid"), QStringLiteral("=="), uid)
                           .where(QStringLiteral("isApproved"), QStringLiteral("=="), true)
                           .limit(kProbeLimit);
    const QuerySnapshot snapshot = co_await query.get();
    co_return fieldOfEach(snapshot, QStringLiteral("encryptedWmk"));
}

} // namespace quorvantis::identity
