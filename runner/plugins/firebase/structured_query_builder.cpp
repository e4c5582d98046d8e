/*
 * Translates a query given as a CBOR map into the structured query JSON of Firestore's REST
 * interface. build checks the parent and collection, then adds filters, ordering and limit where
 * the map has them, with filterOf and fieldReference making the parts and the codec encoding the
 * values. An argument refused on the way throws, so the caller never gets a half-built query.
 */
#include "structured_query_builder.h"

#include "document_write_builder.h"
#include "firestore_path.h"
#include "hosted_error.h"

#include <QCborArray>
#include <QJsonArray>
#include <array>
#include <utility>

namespace quorvantis::runner::firebase {

namespace {

// The caller's operators beside their REST names. filterOf refuses whatever is not listed, so a
// new operator needs an entry here, and the array size has to grow with it.
constexpr std::array<std::pair<const char*, const char*>, 8> kOperators{{
    {"==", "EQUAL"},
    {"!=", "NOT_EQUAL"},
    {"<", "LESS_THAN"},
    {"<=", "LESS_THAN_OR_EQUAL"},
    {">", "GREATER_THAN"},
    {">=", "GREATER_THAN_OR_EQUAL"},
    {"in", "IN"},
    {"array-contains", "ARRAY_CONTAINS"},
}};

QJsonObject fieldReference(const QString& dotted) {
    // "a.b" gives the segments "a" and "b". "a..b" contains an empty one, and so does an empty or
    // missing field, so all of these are refused below. A dot always separates, so a name that
    // contains one cannot be given here.
    const QStringList path = dotted.split(QLatin1Char('.'));
    for (const QString& segment : path) {
        if (segment.isEmpty()) {
            HostedError::refuseArgument(QStringLiteral("A field path has an empty name."));
        }
    }
    return {{QStringLiteral("fieldPath"), DocumentWriteBuilder::restFieldPath(path)}};
}

} // namespace

StructuredQueryBuilder::StructuredQueryBuilder(const FirestoreValueCodec& codec)
    : m_codec(codec) {}

QJsonObject StructuredQueryBuilder::filterOf(const QCborMap& filter) const {
    const QString op = filter.value(QStringLiteral("op")).toString();
    const QJsonObject field = fieldReference(filter.value(QStringLiteral("field")).toString());
    const QCborValue value = filter.value(QStringLiteral("value"));
    // Equality with null is sent as the unary IS_NULL test. A missing value is undefined, not
    // null, so it does not match here and goes on to the codec.
    if (op == QLatin1String("==") && value.isNull()) {
        return {{QStringLiteral("unaryFilter"), QJsonObject{{QStringLiteral("op"), QStringLiteral("IS_NULL")},
                                                            {QStringLiteral("field"), field}}}};
    }
    for (const auto& [name, rest] : kOperators) {
        if (op == QLatin1String(name)) {
            return {{QStringLiteral("fieldFilter"),
                     QJsonObject{{QStringLiteral("field"), field},
                                 {QStringLiteral("op"), QLatin1String(rest)},
                                 {QStringLiteral("value"), m_codec.toRest(value)}}}};
        }
    }
    // refuseArgument does not return, so no value is needed after it. The field was checked
    // earlier, so a bad field is reported before an unknown operator.
    HostedError::refuseArgument(QStringLiteral("Unknown query operator ") + op + QStringLiteral("."));
}

StructuredQueryBuilder::Built StructuredQueryBuilder::build(const QCborMap& query) const {
    Built built;
    // The parent is kept beside the structured query, not inside it, because the REST interface
    // takes it in the request's address.
    const QString parent = query.value(QStringLiteral("parent")).toString();
    if (!parent.isEmpty()) {
        built.parent = FirestorePath::documentSegments(parent);
    }
    const QString collectionId = query.value(QStringLiteral("collectionId")).toString();
    FirestorePath::validateId(collectionId);
    QJsonObject from{{QStringLiteral("collectionId"), collectionId}};
    // Widens the query to collections with this id at any depth below the parent; left out when
    // false, which is the interface's default.
    if (query.value(QStringLiteral("allDescendants")).toBool()) {
        from.insert(QStringLiteral("allDescendants"), true);
    }
    QJsonObject structured{{QStringLiteral("from"), QJsonArray{from}}};

    QJsonArray filters;
    // An entry that is not a map reads as an empty one and is refused for its empty field, not
    // skipped.
    for (const QCborValue& filter : query.value(QStringLiteral("filters")).toArray()) {
        filters.append(filterOf(filter.toMap()));
    }
    // A single filter stands by itself; two, such as a == 1 and b < 5, are wrapped in one AND
    // filter; with none there is no "where" at all.
    if (filters.size() == 1) {
        structured.insert(QStringLiteral("where"), filters.first());
    } else if (filters.size() > 1) {
        structured.insert(QStringLiteral("where"),
                          QJsonObject{{QStringLiteral("compositeFilter"),
                                       QJsonObject{{QStringLiteral("op"), QStringLiteral("AND")},
                                                   {QStringLiteral("filters"), filters}}}});
    }
    QJsonArray orders;
    // The order of the entries is kept, as the first is the main sort key and later ones break
    // ties. A missing "descending" means ascending.
    for (const QCborValue& order : query.value(QStringLiteral("orderBy")).toArray()) {
        const QCborMap item = order.toMap();
        orders.append(QJsonObject{
            {QStringLiteral("field"), fieldReference(item.value(QStringLiteral("field")).toString())},
            {QStringLiteral("direction"), item.value(QStringLiteral("descending")).toBool()
                                              ? QStringLiteral("DESCENDING")
                                              : QStringLiteral("ASCENDING")}});
    }
    if (!orders.isEmpty()) {
        structured.insert(QStringLiteral("orderBy"), orders);
    }
    const QCborValue limit = query.value(QStringLiteral("limit"));
    // Absent and null both mean no limit, while 0 is passed on as given. The type is tested first
    // because toInteger would turn a string such as "10" into 0; the upper bound is the largest
    // signed 32-bit integer, 2147483647.
    if (!limit.isUndefined() && !limit.isNull()) {
        if (!limit.isInteger() || limit.toInteger() < 0 || limit.toInteger() > 0x7fffffff) {
            HostedError::refuseArgument(QStringLiteral("A query limit is a non-negative integer."));
        }
        structured.insert(QStringLiteral("limit"), qint64(limit.toInteger()));
    }
    built.structuredQuery = structured;
    return built;
}

} // namespace quorvantis::runner::firebase
