#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>

namespace quorvantis::notarisation {

// The ledger network's current block as the gateway's "/info" gives it.
struct ArweaveBlock {
    qint64 height = 0;
    // Never empty.
    QString indepHash;

    // "type": "arweave-block", "height", "indepHash", in this order.
    nlohmann::ordered_json toMap() const;

    bool operator==(const ArweaveBlock&) const = default;
};

} // namespace quorvantis::notarisation
