/*
 * Decodes a plugin reply or stream event, keeping the documents in the order received; an absent
 * or mistyped entry reads as no documents, or as not from the cache.
 */
#include "hosted/documents/query_snapshot.h"

#include <QCborArray>

namespace quorvantis::framework::documents {

QuerySnapshot::QuerySnapshot(FirebaseFirestore* firestore, const QCborMap& map)
    : m_fromCache(map.value(QStringLiteral("fromCache")).toBool()) {
    for (const QCborValue& document : map.value(QStringLiteral("documents")).toArray()) {
        m_docs.append(DocumentSnapshot(firestore, document.toMap()));
    }
}

} // namespace quorvantis::framework::documents
