#pragma once

#include "firestore_value_codec.h"

#include <QCborMap>
#include <QJsonObject>
#include <QStringList>

namespace quorvantis::runner::firebase {

// Turns a query of the channel ({"parent", "collectionId", "allDescendants", "filters": [{"field", "op",
// "value"}], "orderBy": [{"field", "descending"}], "limit"}) into the REST structured query and the
// document it runs under (the database root when "parent" is empty). Operators: "==", "!=", "<", "<=",
// ">", ">=", "in", "array-contains"; "==" null is the null test. Several filters are joined by AND.
class StructuredQueryBuilder {
public:
    struct Built {
        QStringList parent;
        QJsonObject structuredQuery;
    };

    explicit StructuredQueryBuilder(const FirestoreValueCodec& codec);

    // Throws HostedError "invalid-argument" on a malformed query.
    Built build(const QCborMap& query) const;

private:
    QJsonObject filterOf(const QCborMap& filter) const;

    const FirestoreValueCodec& m_codec;
};

} // namespace quorvantis::runner::firebase
