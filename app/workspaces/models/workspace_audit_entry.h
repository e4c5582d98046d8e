#pragma once

#include <QCborMap>
#include <QDateTime>
#include <QString>

namespace quorvantis::workspaces {

// The document workspaces/{id}/auditLog/{entryId}: who acted, when, and the action encrypted under the
// master key the writer held.
struct WorkspaceAuditEntry {
    QString id;
    QString actorUid;
    QString encryptedAction;
    QDateTime timestamp;

    bool operator==(const WorkspaceAuditEntry&) const = default;
};

WorkspaceAuditEntry workspaceAuditEntryFromMap(const QString& id, const QCborMap& data);
// "actorUid", "encryptedAction", "timestamp".
QCborMap workspaceAuditEntryToMap(const WorkspaceAuditEntry& entry);

} // namespace quorvantis::workspaces
