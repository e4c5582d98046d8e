#pragma once

#include "notarisation/models/notarisation_record.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// The record with the timestamp that a "/timestamp-status/" reply brings, or nothing when the record
// needs no catch-up or the reply brings no token. A reply whose "timestampedAt", "tsaProvider" or
// "timestampAddendumTxid" is neither a text nor null fails with a format error. The ledger transaction,
// the status and the authority's certificate are never touched.
std::optional<NotarisationRecord> mergeTimestampStatus(const NotarisationRecord& record,
                                                       const nlohmann::ordered_json& reply);

} // namespace quorvantis::notarisation
