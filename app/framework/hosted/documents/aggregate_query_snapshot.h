#pragma once

#include <QtGlobal>

namespace quorvantis::framework::documents {

// The answer of an aggregation: how many documents the query matches.
struct AggregateQuerySnapshot {
    qint64 count = 0;
};

} // namespace quorvantis::framework::documents
