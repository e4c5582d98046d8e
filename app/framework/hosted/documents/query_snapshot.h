/*
 * Holds one decoded query result together with its cache flag, and offers no way to change the
 * documents after construction.
 */
#pragma once

#include "hosted/documents/document_snapshot.h"

#include <QList>

namespace quorvantis::framework::documents {

// The documents a query matched, in the query's order.
class QuerySnapshot {
public:
    QuerySnapshot(FirebaseFirestore* firestore, const QCborMap& map);

    // The reference is valid only while this snapshot lives, so copy the list to keep it longer.
    const QList<DocumentSnapshot>& docs() const { return m_docs; }
    qsizetype size() const { return m_docs.size(); }
    bool empty() const { return m_docs.isEmpty(); }
    bool isFromCache() const { return m_fromCache; }

private:
    QList<DocumentSnapshot> m_docs;
    bool m_fromCache = false;
};

} // namespace quorvantis::framework::documents
