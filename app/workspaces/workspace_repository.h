#pragma once

#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_reference.h"
#include "workspaces/audit/workspace_audit_log.h"
#include "workspaces/invites/transport_key.h"
#include "workspaces/joined_workspace.h"
#include "workspaces/models/workspace_bundle_metadata.h"
#include "workspaces/models/workspace_bundle_model.h"
#include "workspaces/models/workspace_directory_model.h"
#include "workspaces/models/workspace_member.h"
#include "workspaces/models/workspace_model.h"
#include "workspaces/models/workspace_role.h"
#include "workspaces/models/workspace_rotation.h"
#include "workspaces/workspace_cipher.h"
#include "workspaces/workspace_list_watch.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvantis::framework {
class Localisation;
namespace documents {
class FirebaseFirestore;
}
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

// The workspace documents in the document store. Every id that names a path is checked first
// (WorkspaceIds); store failures reach the caller unchanged.
class WorkspaceRepository {
public:
    using UuidGenerator = std::function<QString()>;
    using Clock = std::function<QDateTime()>;
    using Console = std::function<void(const QString& line)>;

    // The signed-in user of the authentication as the documents name it.
    struct Account {
        QString uid;
        // Empty for an account without one.
        QString email;
        std::optional<QString> displayName;
    };
    // What the creation and the join need beyond the store: who is signed in now (none when nobody is),
    // the texts of their refusals and where their console lines go.
    struct Session {
        std::function<std::optional<Account>()> signedInAccount;
        const framework::Localisation* localisation = nullptr;
        Console console;
    };

    // Version-4 UUIDs of the platform's generator, in lower case.
    static QString newUuidV4();

    WorkspaceRepository(framework::documents::FirebaseFirestore& firestore,
                        std::shared_ptr<WorkspaceCipher> cipher, UuidGenerator newId = newUuidV4,
                        Clock now = QDateTime::currentDateTimeUtc);
    WorkspaceRepository(framework::documents::FirebaseFirestore& firestore,
                        std::shared_ptr<WorkspaceCipher> cipher, Session session,
                        UuidGenerator newId = newUuidV4, Clock now = QDateTime::currentDateTimeUtc);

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
    // A shared proof of bundleId: the metadata (its authorUid the author) encrypted under the key of
    // keyVersion, dated now.
    QCoro::Task<WorkspaceBundleModel> buildEncryptedWorkspaceBundle(QString bundleId,
                                                                    WorkspaceBundleMetadata metadata,
                                                                    QByteArray key, qint64 keyVersion) const;
    // Writes the shared proof. A new one is a create that also counts it in the workspace's bundleCount,
    // in one batch, so it fails "already-exists" for a proof shared before; an update rewrites the
    // document and counts nothing, and fails "not-found" once it is gone, so a deleted proof stays so.
    QCoro::Task<> saveWorkspaceBundle(WorkspaceBundleModel bundle, QString workspaceId,
                                      bool isUpdate = false) const;
    // A folder with its metadata {name, colorHex, bundleIds} encrypted under key, dated now.
    QCoro::Task<WorkspaceDirectoryModel>
    buildEncryptedWorkspaceDirectory(QStringList bundleIds, QString colorHex, QString id, QString name,
                                     std::optional<QString> parentId, QByteArray key) const;
    // Writes the whole folder document.
    QCoro::Task<> saveWorkspaceDirectory(WorkspaceDirectoryModel directory, QString workspaceId) const;
    // The folder deleted, its direct sub-folders moved to the root and movedProofs rewritten (updates, so a
    // proof gone fails) in one batch; past 500 writes in pages with the folder's deletion last, so a
    // failure never leaves a proof pointing at a folder gone. Then the directoryDeleted entry under key.
    QCoro::Task<> deleteWorkspaceDirectoryDocuments(QString actorUid, QString directoryId,
                                                    std::vector<WorkspaceBundleModel> movedProofs,
                                                    QByteArray workspaceKey, QString workspaceId) const;
    // Whether the folder's document exists in the store now.
    QCoro::Task<bool> directoryExists(QString workspaceId, QString directoryId) const;
    // workspaces/{workspaceId}/{collectionId}: members, bundles, directories or auditLog.
    framework::documents::CollectionReference workspaceCollection(const QString& workspaceId,
                                                                  const QString& collectionId) const;

    // The key a revocation rotated to, and its version.
    struct RotatedKey {
        QByteArray key;
        qint64 version = 0;
    };
    // memberUid removed and the key rotated from previousKey in one batch: the name and description
    // under the new key, the invitation withdrawn, the revoker's copy and the rotation (with the link back
    // to the previous key) written. A second rotation from the same version fails the whole batch. Then
    // the memberRevoked entry, whose failure is only printed. Fails before writing anything.
    QCoro::Task<RotatedKey> revokeAndRotate(QString currentUid, QByteArray memberKey, QString memberUid,
                                            QByteArray previousKey, QString workspaceId) const;
    // Only the member's role changes, then the roleChanged entry; the owner role is never given.
    QCoro::Task<> changeMemberRole(QString actorUid, WorkspaceRole role, QString memberUid,
                                   QByteArray workspaceKey, QString workspaceId) const;
    // A new invitation carrying workspaceKey as version keyVersion, replacing the current one in one
    // batch: a predecessor already gone (another renewal or a revocation won) fails it. Then the
    // inviteCodeGenerated entry. The new code.
    QCoro::Task<QString> regenerateInviteCode(QDateTime expiry, QByteArray workspaceKey, qint64 keyVersion,
                                              QString workspaceId) const;
    // Everything of the workspace, uid's own membership last; stops at the first failure, leaving the
    // rest for another run.
    QCoro::Task<> deleteWorkspaceTree(QString uid, QString workspaceId) const;
    // The collection deleted in pages of 100, each one batch, keptId left in place.
    QCoro::Task<> deleteCollectionPaged(QString workspaceId, QString collectionId,
                                        std::optional<QString> keptId = std::nullopt) const;

    // A new workspace with the signed-in user as its owner, its first key wrapped under memberKey and the
    // invite of code until expiry, in one batch; then its first audit entry, whose failure is only
    // printed. An empty description gives none.
    QCoro::Task<WorkspaceModel> createWorkspaceDocuments(QString name, std::optional<QString> description,
                                                         QString code, QDateTime expiry,
                                                         QByteArray memberKey) const;
    // The signed-in user made a member of the workspace of code, with its key wrapped under memberKey.
    // Refusals come before any write; once the membership is committed nothing fails any more.
    QCoro::Task<JoinedWorkspace> joinWorkspaceByCode(QString code, QByteArray memberKey) const;
    // The live list of the workspaces where uid has an approved membership, from the moment of the call
    // until the watch is destroyed.
    std::unique_ptr<WorkspaceListWatch> watchMyWorkspaces(const QString& uid,
                                                          WorkspaceListWatch::OnList onList,
                                                          WorkspaceListWatch::OnError onError) const;

private:
    framework::documents::DocumentReference workspaceRef(const QString& workspaceId) const;
    framework::documents::DocumentReference rotationRef(const QString& workspaceId, qint64 version) const;
    framework::documents::DocumentReference inviteRef(const QString& inviteCodeHash) const;
    // The signed-in account; the localised refusal when nobody is signed in.
    Account signedInAccount() const;
    QString tr(const char* key) const;
    // The failure of a join refused before anything was written.
    [[noreturn]] void refuseJoin(const char* key) const;
    QCoro::Task<std::optional<WorkspaceModel>> rereadJoined(QString workspaceId) const;

    framework::documents::FirebaseFirestore& m_firestore;
    std::shared_ptr<WorkspaceCipher> m_cipher;
    UuidGenerator m_newId;
    Clock m_now;
    Session m_session;
    TransportKey m_transportKey;
    WorkspaceAuditLog m_auditLog;
};

} // namespace quorvantis::workspaces
