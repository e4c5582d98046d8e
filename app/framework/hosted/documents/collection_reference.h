#pragma once

#include "hosted/documents/query.h"

namespace quorvantis::framework::documents {

class DocumentReference;

// One collection by path ("users/{uid}/bundles"); as a query, all its documents.
class CollectionReference : public Query {
public:
    // parent: the document path it sits under, empty for a top-level collection.
    CollectionReference(FirebaseFirestore* firestore, QString parent, QString collectionId);

    const QString& id() const { return m_id; }
    QString path() const;
    // The id is checked: a malformed one throws "invalid-argument" before any request.
    DocumentReference doc(const QString& documentId) const;

private:
    QString m_parent;
    QString m_id;
};

} // namespace quorvantis::framework::documents
