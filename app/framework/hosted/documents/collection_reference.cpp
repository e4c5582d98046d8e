/*
 * Joins a parent document path and a collection id into paths, and hands out document references
 * below them.
 */
#include "hosted/documents/collection_reference.h"

#include "hosted/documents/document_path.h"
#include "hosted/documents/document_reference.h"

namespace quorvantis::framework::documents {

// The base class is initialised first, so it sees both strings before they are moved into the
// members.
CollectionReference::CollectionReference(FirebaseFirestore* firestore, QString parent, QString collectionId)
    : Query(firestore, parent, collectionId, false)
    , m_parent(std::move(parent))
    , m_id(std::move(collectionId)) {}

QString CollectionReference::path() const {
    // "users/u1" and "bundles" give "users/u1/bundles"; a top-level collection gets no leading
    // slash.
    return m_parent.isEmpty() ? m_id : m_parent + QLatin1Char('/') + m_id;
}

DocumentReference CollectionReference::doc(const QString& documentId) const {
    DocumentPath::checkId(documentId);
    return DocumentReference(m_firestore, path() + QLatin1Char('/') + documentId);
}

} // namespace quorvantis::framework::documents
