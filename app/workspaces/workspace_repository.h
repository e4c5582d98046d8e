#pragma once

#include "hosted/documents/document_reference.h"
#include "workspaces/audit/workspace_audit_log.h"
#include "workspaces/models/workspace_member.h"
#include "workspaces/models/workspace_model.h"
#include "workspaces/models/workspace_rotation.h"
#include "workspaces/workspace_cipher.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::framework::documents {
class FirebaseFirestore;
}

namespace quorvantis::workspaces {

// The workspace documents in the document store. Every id that names a path is checked first
// (WorkspaceIds); store failures reach the caller unchanged.
class WorkspaceRepository {
public:
    using UuidGenerator = std::function<QString()>;
    using Clock = std::function<QDateTime()>;

    // Version-4 UUIDs of the platform's generator, in lower case.
    static QString newUuidV4();

    WorkspaceRepository(framework::documents::FirebaseFirestore& firestore,
                        std::shared_ptr<WorkspaceCipher> cipher, UuidGenerator newId = newUuidV4,
                        Clock now = QDateTime::currentDateTimeUtc);

    const WorkspaceCipher& cipher() const { return *m_cipher; }
    const WorkspaceAuditLog& auditLog() const { return m_auditLog; }

    // workspaces/{workspaceId}/members/{uid}.
    framework::documents::DocumentReference workspaceMemberRef(const QString& workspaceId,
                                                               const QString& uid) const;
    // None when the document does not exist.
    QCoro::Task<std::optional<WorkspaceModel>> getWorkspace(QString workspaceId) const;
    QCoro::Task<std::optional<WorkspaceMember>> getWorkspaceMember(QString workspaceId, QString uid) const;
    // The rotation document of that version, none when it does not exist.
    QCoro::Task<std::optional<WorkspaceRotation>> readRotation(QString workspaceId, qint64 version) const;
    // Its encryptedWmk, none when the document does not exist or holds no text there.
    QCoro::Task<std::optional<QString>> readRotationKey(QString workspaceId, qint64 version) const;
    // Sets exactly encryptedWmk and wmkVersion of the member document.
    QCoro::Task<> updateMemberKey(QString workspaceId, QString uid, QString wrappedKey, qint64 version) const;

private:
    framework::documents::DocumentReference workspaceRef(const QString& workspaceId) const;
    framework::documents::DocumentReference rotationRef(const QString& workspaceId, qint64 version) const;

    framework::documents::FirebaseFirestore& m_firestore;
    std::shared_ptr<WorkspaceCipher> m_cipher;
    UuidGenerator m_newId;
    Clock m_now;
    WorkspaceAuditLog m_auditLog;
};

} // namespace quorvantis::workspaces
