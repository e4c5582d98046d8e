/*
 * Sends a stored query map to the plugin and wraps the integer it answers; a reply that is not an
 * integer counts as 0.
 */
#include "hosted/documents/aggregate_query.h"

#include "hosted/documents/firebase_firestore.h"

namespace quorvantis::framework::documents {

AggregateQuery::AggregateQuery(FirebaseFirestore* firestore, QCborMap query)
    : m_firestore(firestore)
    , m_query(std::move(query)) {}

QCoro::Task<AggregateQuerySnapshot> AggregateQuery::get() const {
    return run(m_firestore, m_query);
}

// Static with its own copy of the query, so the AggregateQuery may be gone before the reply
// arrives; the store may not.
QCoro::Task<AggregateQuerySnapshot> AggregateQuery::run(FirebaseFirestore* firestore, QCborMap query) {
    const QCborMap arguments{{QStringLiteral("query"), query}};
    const QCborValue reply = co_await firestore->invoke(QStringLiteral("AggregateQuery#count"), arguments);
    co_return AggregateQuerySnapshot{reply.toInteger()};
}

} // namespace quorvantis::framework::documents
