#pragma once

#include "workspaces/audit/workspace_audit_event.h"
#include "workspaces/workspace_cipher.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>

namespace quorvantis::framework::documents {
class FirebaseFirestore;
}

namespace quorvantis::workspaces {

// Appends entries to workspaces/{id}/auditLog. A failed write is only printed: the operation that asked
// for the entry stands without it.
class WorkspaceAuditLog {
public:
    using IdGenerator = std::function<QString()>;
    using Clock = std::function<QDateTime()>;

    WorkspaceAuditLog(framework::documents::FirebaseFirestore& firestore, const WorkspaceCipher& cipher,
                      IdGenerator newId, Clock now);

    // Encrypts the event's JSON under the key and writes it; never fails.
    QCoro::Task<> logWorkspaceEvent(QString actorUid, WorkspaceAuditEvent event, QByteArray workspaceKey,
                                    QString workspaceId) const;
    // Writes one entry of an action already encrypted; never fails.
    QCoro::Task<> writeAuditLogEntry(QString actorUid, QString encryptedAction, QString workspaceId) const;

private:
    framework::documents::FirebaseFirestore& m_firestore;
    const WorkspaceCipher& m_cipher;
    IdGenerator m_newId;
    Clock m_now;
};

} // namespace quorvantis::workspaces
