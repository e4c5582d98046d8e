#pragma once

#include "hosted/documents/aggregate_query_snapshot.h"

#include <QCborMap>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework::documents {

class FirebaseFirestore;

// The number of documents a query matches, counted by the store without sending them.
class AggregateQuery {
public:
    AggregateQuery(FirebaseFirestore* firestore, QCborMap query);

    QCoro::Task<AggregateQuerySnapshot> get() const;

private:
    static QCoro::Task<AggregateQuerySnapshot> run(FirebaseFirestore* firestore, QCborMap query);

    FirebaseFirestore* m_firestore;
    QCborMap m_query;
};

} // namespace quorvantis::framework::documents
