/*
 * Converts an audit entry to and from its stored CBOR map. The action stays encrypted in both
 * directions.
 */
#include "workspaces/models/workspace_audit_entry.h"

#include "vault/records/record_field_reader.h"
#include "workspaces/models/workspace_field_reader.h"

namespace quorvantis::workspaces {

using vault::RecordFieldReader;

WorkspaceAuditEntry workspaceAuditEntryFromMap(const QString& id, const QCborMap& data) {
    WorkspaceAuditEntry entry;
    entry.id = id;
    entry.actorUid = RecordFieldReader::text(data, "actorUid");
    entry.encryptedAction = RecordFieldReader::text(data, "encryptedAction");
    // Without a timestamp the entry is dated at the epoch; a value of another kind throws.
    entry.timestamp = WorkspaceFieldReader::date(data, "timestamp");
    return entry;
}

// The id is not written into the map, so a reader has to supply it separately.
QCborMap workspaceAuditEntryToMap(const WorkspaceAuditEntry& entry) {
    QCborMap map;
    map.insert(QStringLiteral("actorUid"), entry.actorUid);
    map.insert(QStringLiteral("encryptedAction"), entry.encryptedAction);
    map.insert(QStringLiteral("timestamp"), timestampValueOf(entry.timestamp));
    return map;
}

} // namespace quorvantis::workspaces
