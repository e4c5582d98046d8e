#pragma once

#include "hosted/documents/query_snapshot.h"
#include "hosted/documents/snapshot_subscription.h"
#include "state/async_notifier.h"
#include "workspaces/models/workspace_state.h"
#include "workspaces/workspace_key_ring.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace quorvantis::workspaces {

class WorkspaceListWatch;
class WorkspaceRepository;

// The signed-in user's workspaces with their names decrypted and, once one is selected, its members,
// shared proofs, folders and audit rows, decrypted with the keys of the selection's key ring, which lives
// here in memory only. Every build (a change of the signed-in user) starts afresh: its subscriptions end
// and runs of an earlier build or selection change nothing. Lines go to the console only.
class WorkspaceNotifier : public framework::state::AsyncNotifier<WorkspaceState> {
public:
    using Console = std::function<void(const QString& line)>;

    // One proof handed to a workspace.
    struct ProofShare {
        QString fileHash;
        QString description;
        std::optional<QString> filePassword;
        // The proof's record as its serialised map.
        nlohmann::ordered_json recordMap;
        QStringList tags;
        QString title;
        QString workspaceId;
    };

    // What createWorkspaceDirectory gives: on failure the error's text, "Exception: " kept, for the
    // caller to report; the state's error stays clear so the vault stays shown.
    struct DirectoryCreation {
        bool created = false;
        QString error;
    };

    WorkspaceNotifier();
    explicit WorkspaceNotifier(Console console);
    ~WorkspaceNotifier() override;

    // The invite code of the new workspace, shown once; none on failure, with the error in the state.
    QCoro::Task<std::optional<QString>> createWorkspace(QString name, std::optional<QString> description,
                                                        QDateTime expiry);
    // The id of the workspace joined by code (as typed, with or without "-"); none on failure, with the
    // error in the state.
    QCoro::Task<std::optional<QString>> joinWorkspace(QString code);
    // Opens the workspace: the outcome, its data or the error, is in the state.
    QCoro::Task<> selectWorkspace(QString workspaceId);

    // (Re)starts the list of uid's workspaces.
    void listenToMyWorkspaces(const QString& uid);
    // One emitted list with the names decrypted, as the state's workspaces; a run overtaken by a newer one
    // changes nothing.
    QCoro::Task<> decryptWorkspaceList(std::vector<WorkspaceModel> list, QString uid);
    // The selected workspace's live collections, each replacing its own earlier subscription.
    void watchWorkspaceBundles(const QString& workspaceId, std::shared_ptr<const WorkspaceKeyRing> ring);
    void watchWorkspaceDirectories(const QString& workspaceId, std::shared_ptr<const WorkspaceKeyRing> ring);
    void watchWorkspaceMembers(const QString& workspaceId);
    void watchWorkspaceAuditLog(const QString& workspaceId, std::shared_ptr<const WorkspaceKeyRing> ring);
    // Ends the list and the selection's four subscriptions.
    void cancelWorkspaceSubscriptions();

    // Removes the member from the selected workspace and rotates its key; the notifier then reads and
    // writes under the new key. True once the revocation is committed; false, after its console line,
    // when nothing was written.
    QCoro::Task<bool> revokeMember(QString memberUid);
    // True when the member of the selected workspace holds the role now; never the owner role.
    QCoro::Task<bool> changeMemberRole(QString memberUid, WorkspaceRole role);
    // The new invite code of the selected workspace, carrying its current key (caught up first); none on
    // failure, after its console line.
    QCoro::Task<std::optional<QString>> regenerateInviteCode(QDateTime expiry);
    // True when the owner deleted everything of the workspace; false after its console line.
    QCoro::Task<bool> dissolveWorkspace(QString workspaceId);

    // Puts the selected workspace's proof into the folder (none is the root) and writes its bundleMoved
    // entry. The proof keeps its share date and is encrypted under the ring's newest key; a folder gone
    // from the store, a proof deleted meanwhile or any other failure gives false after its console line.
    // The proof list follows through the subscription.
    QCoro::Task<bool> moveWorkspaceProof(QString bundleId, std::optional<QString> target);

    // A folder of the selected workspace under parentId (none is the root), with its directoryCreated
    // entry. Not created after its console line, with the error's text.
    QCoro::Task<DirectoryCreation> createWorkspaceDirectory(QString name, QString colorHex,
                                                            std::optional<QString> parentId);
    // The folder rewritten with the colour and name, its proof list kept; directoryRenamed only when the
    // name changed. False after its console line.
    QCoro::Task<bool> updateWorkspaceDirectory(QString folderId, QString colorHex, QString newName);
    // The folder deleted, its direct sub-folders and its proofs sent to the root (see
    // WorkspaceRepository::deleteWorkspaceDirectoryDocuments); an open folder deleted shows the root.
    // False after its console line.
    QCoro::Task<bool> deleteWorkspaceDirectory(QString folderId);

    // Opens the folder (none is the root) in the shared vault, whether or not it exists, and clears the
    // state's error.
    void navigateToDirectory(std::optional<QString> directoryId);

    // The keys of the selected workspace: from the member's version to the current one, and back as far
    // as the rotations' links reach; none without a selection.
    std::shared_ptr<const WorkspaceKeyRing> keyRing() const { return m_ring; }

    // True when the proof was stored in the workspace; false on any failure, after its console line.
    // Never throws.
    virtual QCoro::Task<bool> shareProofToWorkspace(ProofShare share);

protected:
    // Follows the signed-in user's workspaces when a valid recovery phrase is stored.
    QCoro::Task<WorkspaceState> build() override;

private:
    struct Selection;

    WorkspaceState current() const;
    void publish(WorkspaceState state);
    void setError(const QString& error);
    // Ends the selection's subscriptions and forgets its keys.
    void dropSelection();
    std::optional<QString> signedInUid();
    QCoro::Task<> runSelection(QString workspaceId, std::shared_ptr<Selection> selection);
    // The workspace's key at its current version, from the member's own copy and the rotations; the ring
    // gets every key on the way. A missing rotation fails with the text of missingKey.
    QCoro::Task<QByteArray>
    catchUp(QString workspaceId, QString uid, QByteArray memberKey, std::shared_ptr<WorkspaceKeyRing> ring,
            qint64 memberVersion, qint64 currentVersion,
            const char* missingKey = "ui.workspace_provider.cle_de_transition_manquante_pour");
    QCoro::Task<> moveProof(QString bundleId, std::optional<QString> target);
    QCoro::Task<> createDirectory(QString name, QString colorHex, std::optional<QString> parentId);
    QCoro::Task<> updateDirectory(QString folderId, QString colorHex, QString newName);
    QCoro::Task<> deleteDirectory(QString folderId);
    // The selected workspace, its key ring and key and the signed-in uid; the localised refusal when one
    // is missing.
    struct FolderContext {
        WorkspaceState state;
        std::shared_ptr<const WorkspaceKeyRing> ring;
        QString workspaceId;
        QByteArray key;
        QString uid;
    };
    FolderContext folderContext();
    // The share's writes after the membership's checks and the key catch-up; every failure is thrown.
    QCoro::Task<> shareProof(ProofShare share);
    bool isCurrent(const std::shared_ptr<Selection>& selection) const;
    // The member key of the stored recovery phrase; the localised refusal when none is stored.
    QCoro::Task<QByteArray> derivedMemberKey();
    // The keys before the member's version, through the rotations' links back, until one has none.
    QCoro::Task<> walkBack(QString workspaceId, std::shared_ptr<WorkspaceKeyRing> ring, qint64 fromVersion);
    // The selection reads and writes under the ring's newest key from now on, its subscriptions restarted.
    void adoptRing(const std::shared_ptr<Selection>& selection, std::shared_ptr<const WorkspaceKeyRing> ring);
    // The selected workspace's key at its current version and that version, the ring caught up first.
    QCoro::Task<std::pair<QByteArray, qint64>> currentKeyOf(QString workspaceId, QString uid,
                                                            std::shared_ptr<Selection> selection);
    QCoro::Task<> applyBundles(framework::documents::QuerySnapshot snapshot,
                               std::shared_ptr<const WorkspaceKeyRing> ring,
                               std::shared_ptr<Selection> selection);
    QCoro::Task<> applyDirectories(framework::documents::QuerySnapshot snapshot,
                                   std::shared_ptr<const WorkspaceKeyRing> ring,
                                   std::shared_ptr<Selection> selection);
    void applyMembers(const framework::documents::QuerySnapshot& snapshot,
                      std::shared_ptr<Selection> selection);
    QCoro::Task<> applyAuditLog(framework::documents::QuerySnapshot snapshot,
                                std::shared_ptr<const WorkspaceKeyRing> ring,
                                std::shared_ptr<Selection> selection);
    using OnSnapshot =
        std::function<void(WorkspaceNotifier& notifier, const framework::documents::QuerySnapshot&)>;
    // A live subscription to a collection of the workspace whose errors get their console line.
    framework::documents::SnapshotSubscription followCollection(const QString& workspaceId,
                                                                const QString& collectionId,
                                                                const QString& errorLabel,
                                                                OnSnapshot onSnapshot);
    // Applies changes unless the selection was replaced.
    void publishFor(const std::shared_ptr<Selection>& selection, WorkspaceState::Changes changes);

    Console m_console;
    // Raised by every build; runs started under an earlier one are dropped.
    qint64 m_generation = 0;
    qint64 m_listRuns = 0;
    std::unique_ptr<WorkspaceListWatch> m_listWatch;
    // The ids of the last list the current list subscription gave.
    QSet<QString> m_listed;
    std::shared_ptr<Selection> m_selection;
    std::shared_ptr<const WorkspaceKeyRing> m_ring;
    std::optional<framework::documents::SnapshotSubscription> m_bundles;
    std::optional<framework::documents::SnapshotSubscription> m_directories;
    std::optional<framework::documents::SnapshotSubscription> m_members;
    std::optional<framework::documents::SnapshotSubscription> m_auditLog;
};

} // namespace quorvantis::workspaces
