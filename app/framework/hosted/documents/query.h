#pragma once

#include "hosted/documents/query_snapshot.h"
#include "hosted/documents/snapshot_stream.h"

#include <QCborMap>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework::documents {

class AggregateQuery;

// Documents of one collection (or of every collection with that id, for a collection group), filtered,
// ordered and limited. Each step gives a new query; queries are always answered by the store.
class Query {
public:
    Query(FirebaseFirestore* firestore, const QString& parent, const QString& collectionId,
          bool allDescendants);

    // op: "==", "!=", "<", "<=", ">", ">=", "in", "array-contains"; another throws "invalid-argument".
    Query where(const QString& field, const QString& op, const QCborValue& value) const;
    Query orderBy(const QString& field, bool descending = false) const;
    Query limit(qint64 count) const;

    QCoro::Task<QuerySnapshot> get() const;
    AggregateQuery count() const;
    SnapshotStream<QuerySnapshot> snapshots() const;

    // As the plugin takes it.
    const QCborMap& toMap() const { return m_query; }

protected:
    FirebaseFirestore* m_firestore;

private:
    static QCoro::Task<QuerySnapshot> run(FirebaseFirestore* firestore, QCborMap query);
    Query with(const QString& key, const QCborValue& value) const;

    QCborMap m_query;
};

} // namespace quorvantis::framework::documents
