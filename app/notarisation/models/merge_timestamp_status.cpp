/*
 * Lets a reply through two checks before anything is copied: first that the record still lacks its
 * timestamp and the reply is an object, then that the status is "ok" with a non-empty token.
 */
#include "notarisation/models/merge_timestamp_status.h"

#include "notarisation/models/json_text.h"
#include "notarisation/models/record_map_reader.h"

namespace quorvantis::notarisation {

std::optional<NotarisationRecord> mergeTimestampStatus(const NotarisationRecord& record,
                                                       const nlohmann::ordered_json& reply) {
    if (!record.needsTimestampCatchUp() || !reply.is_object()) {
        return std::nullopt;
    }
    // Only a text counts: a token or a status of another kind brings nothing to merge.
    const auto token = textIn(reply, "tsSignatureB64");
    if (textIn(reply, "timestampStatus") != QStringLiteral("ok") || !token || token->isEmpty()) {
        return std::nullopt;
    }
    // Built only after the object check above, since the reader's constructor throws on any other
    // kind of JSON.
    const RecordMapReader reader(reply);
    NotarisationRecordChanges changes;
    changes.tsSignatureB64 = token;
    changes.timestampStatus = QStringLiteral("ok");
    // An absent or null field stays empty here, so copyWith keeps what the record already had.
    changes.timestampedAt = reader.optionalText("timestampedAt");
    changes.tsaProvider = reader.optionalText("tsaProvider");
    changes.timestampAddendumTxid = reader.optionalText("timestampAddendumTxid");
    return record.copyWith(changes);
}

} // namespace quorvantis::notarisation
