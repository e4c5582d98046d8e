#pragma once

#include <QCborValue>

namespace quorvantis::framework::documents {

// Values the store computes while it applies a write: its own time, or the field's number plus an
// amount (a missing field counts as 0). Only as field values of set, update and batch data.
class FieldValue {
public:
    static QCborValue serverTimestamp();
    static QCborValue increment(qint64 by);
    static QCborValue increment(double by);
};

} // namespace quorvantis::framework::documents
