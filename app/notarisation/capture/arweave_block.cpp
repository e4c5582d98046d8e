/*
 * Writes a block as JSON; the ordered type keeps the keys as inserted, not sorted.
 */
#include "notarisation/capture/arweave_block.h"

namespace quorvantis::notarisation {

nlohmann::ordered_json ArweaveBlock::toMap() const {
    nlohmann::ordered_json map;
    map["type"] = "arweave-block";
    map["height"] = height;
    map["indepHash"] = indepHash.toStdString();
    return map;
}

} // namespace quorvantis::notarisation
