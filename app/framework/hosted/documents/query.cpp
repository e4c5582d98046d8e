/*
 * Builds a store query as a CBOR map and hands that map to the plugin. Each builder step checks
 * its input and returns a changed copy, so one query can serve as the base of several others. The
 * finished map goes out with get, or is passed on to the aggregate query or the snapshot stream,
 * and the same firestore pointer travels with it.
 */
#include "hosted/documents/query.h"

#include "hosted/documents/aggregate_query.h"
#include "hosted/hosted_service_error.h"

#include <QCborArray>

namespace quorvantis::framework::documents {

namespace {

bool isOperator(const QString& op) {
    static const QStringList operators{
        QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<"),  QStringLiteral("<="),
        QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("in"), QStringLiteral("array-contains")};
    return operators.contains(op);
}

// Refuses an empty path and one with an empty segment: "a..b" splits into "a", "" and "b", and the
// middle part equals QString(), since Qt compares null and empty strings as equal.
void checkField(const QString& field) {
    if (field.isEmpty() || field.split(QLatin1Char('.')).contains(QString())) {
        throw HostedServiceError(QStringLiteral("invalid-argument"),
                                 QStringLiteral("Invalid field path: \"") + field + QStringLiteral("\"."));
    }
}

} // namespace

Query::Query(FirebaseFirestore* firestore, const QString& parent, const QString& collectionId,
             bool allDescendants)
    : m_firestore(firestore)
    , m_query{{QStringLiteral("parent"), parent},
              {QStringLiteral("collectionId"), collectionId},
              {QStringLiteral("allDescendants"), allDescendants}} {}

// insert replaces a value already under the key, so limit(10) followed by limit(5) leaves 5. Keys
// that hold lists must therefore be passed whole.
Query Query::with(const QString& key, const QCborValue& value) const {
    Query next = *this;
    next.m_query.insert(key, value);
    return next;
}

Query Query::where(const QString& field, const QString& op, const QCborValue& value) const {
    checkField(field);
    if (!isOperator(op)) {
        throw HostedServiceError(QStringLiteral("invalid-argument"),
                                 QStringLiteral("Unknown query operator \"") + op + QStringLiteral("\"."));
    }
    // A query without filters yields an empty array here. The earlier filters are read back and
    // extended, because with would otherwise overwrite them.
    QCborArray filters = m_query.value(QStringLiteral("filters")).toArray();
    filters.append(QCborMap{
        {QStringLiteral("field"), field}, {QStringLiteral("op"), op}, {QStringLiteral("value"), value}});
    return with(QStringLiteral("filters"), filters);
}

Query Query::orderBy(const QString& field, bool descending) const {
    checkField(field);
    // Orders add up like filters, and the call order is kept in the array.
    QCborArray orders = m_query.value(QStringLiteral("orderBy")).toArray();
    orders.append(QCborMap{{QStringLiteral("field"), field}, {QStringLiteral("descending"), descending}});
    return with(QStringLiteral("orderBy"), orders);
}

Query Query::limit(qint64 count) const {
    // Zero passes the check and is sent as a limit of 0; without any call the key is absent.
    if (count < 0) {
        throw HostedServiceError(QStringLiteral("invalid-argument"),
                                 QStringLiteral("A query limit is not negative."));
    }
    return with(QStringLiteral("limit"), count);
}

// The static run takes the map by value, so its coroutine frame owns a copy and a temporary query
// may be destroyed while the reply is awaited. The firestore client must still outlive the task.
QCoro::Task<QuerySnapshot> Query::get() const {
    return run(m_firestore, m_query);
}

QCoro::Task<QuerySnapshot> Query::run(FirebaseFirestore* firestore, QCborMap query) {
    const QCborMap arguments{{QStringLiteral("query"), query}};
    const QCborValue reply = co_await firestore->invoke(QStringLiteral("Query#get"), arguments);
    co_return QuerySnapshot(firestore, reply.toMap());
}

AggregateQuery Query::count() const {
    return AggregateQuery(m_firestore, m_query);
}

SnapshotStream<QuerySnapshot> Query::snapshots() const {
    return SnapshotStream<QuerySnapshot>(m_firestore, QStringLiteral("Query#snapshots"),
                                         QCborMap{{QStringLiteral("query"), m_query}});
}

} // namespace quorvantis::framework::documents
