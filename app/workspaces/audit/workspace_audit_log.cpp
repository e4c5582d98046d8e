/*
 * Encrypts audit events and stores them as documents below their workspace. logWorkspaceEvent
 * serialises and encrypts, then hands the text to writeAuditLogEntry, which adds id and time and
 * waits for the write. Each catches standard exceptions and prints them, so an awaiting caller
 * cannot tell a lost entry from a written one.
 */
#include "workspaces/audit/workspace_audit_log.h"

#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/firebase_firestore.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "workspaces/models/workspace_audit_entry.h"
#include "workspaces/workspace_ids.h"

namespace quorvantis::workspaces {

// The store and the cipher are held by reference and must outlive this object and its running
// tasks.
WorkspaceAuditLog::WorkspaceAuditLog(framework::documents::FirebaseFirestore& firestore,
                                     const WorkspaceCipher& cipher, IdGenerator newId, Clock now)
    : m_firestore(firestore)
    , m_cipher(cipher)
    , m_newId(std::move(newId))
    , m_now(std::move(now)) {}

// Arguments are taken by value because the coroutine can suspend: references to a caller's
// temporaries could dangle by the time it resumes.
QCoro::Task<> WorkspaceAuditLog::logWorkspaceEvent(QString actorUid, WorkspaceAuditEvent event,
                                                   QByteArray workspaceKey, QString workspaceId) const {
    try {
        // If this throws, nothing is written. Write failures are already dealt with in
        // writeAuditLogEntry, so the catch below mainly serves serialisation and encryption.
        const QString encrypted =
            co_await m_cipher.encryptWorkspaceString(auditEventToJson(event), workspaceKey);
        co_await writeAuditLogEntry(std::move(actorUid), encrypted, std::move(workspaceId));
    } catch (const std::exception& error) {
        shell::DiagnosticLogger::printToStdout(QStringLiteral("[WORKSPACE] Erreur journal d'audit: ") +
                                               QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> WorkspaceAuditLog::writeAuditLogEntry(QString actorUid, QString encryptedAction,
                                                    QString workspaceId) const {
    try {
        // The time is read here, after encryption, so it marks the writing of the entry rather
        // than the event itself.
        WorkspaceAuditEntry entry{m_newId(), std::move(actorUid), std::move(encryptedAction), m_now()};
        QCborMap data = workspaceAuditEntryToMap(entry);
        // The path is built inside the try, so an exception from the workspace id check is printed
        // like a failed write.
        co_await m_firestore.collection(QStringLiteral("workspaces"))
            .doc(WorkspaceIds::checkedWorkspaceId(workspaceId))
            .collection(QStringLiteral("auditLog"))
            .doc(entry.id)
            .set(std::move(data));
    } catch (const std::exception& error) {
        shell::DiagnosticLogger::printToStdout(QStringLiteral("[WORKSPACE] Erreur writeAuditLogEntry: ") +
                                               QString::fromUtf8(error.what()));
    }
}

} // namespace quorvantis::workspaces
