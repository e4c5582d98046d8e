/*
 * Runs the folder operations of a shared workspace through its members' clients and reads the
 * stored documents back to check what was written. Tests act through a client's notifier or put
 * documents directly in the store, then compare parents, sealed metadata and audit events. The
 * helpers seal and open texts with the workspace key held in A's state. Other clients learn of
 * changes through subscriptions, so their state is polled, whereas stored documents are read as
 * soon as an awaited task ends. The last test calls the repository itself, to control the exact
 * list of proofs being moved.
 */
#include "workspace_admin_clients.h"
#include "workspaces/models/workspace_directory_metadata.h"

#include <map>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

// Fixed ids for folders that a test puts in the store itself. Where a test does not put kParent
// there, it serves as the id of a folder that does not exist.
const QString kParent = QStringLiteral("3f1c2a4e-8b7d-4e21-9c3a-5d6e7f8a9b01");
const QString kChildX = QStringLiteral("7a2b3c4d-5e6f-4a81-b2c3-d4e5f6a7b802");
const QString kChildY = QStringLiteral("9e8d7c6b-5a49-4382-a1b0-c9d8e7f6a503");
const QString kGrandchild = QStringLiteral("1b2c3d4e-5f60-4718-9a0b-c1d2e3f4a504");

// A's workspace with B (admin) and C (viewer), each with it selected.
class WorkspaceFolders : public quorvantis::testing::WorkspaceAdminClients {
public:
    void SetUp() override {
        makeTrio();
        select(B());
        select(C());
    }
    QString folderPath(const QString& id) { return "workspaces/" + workspaceId + "/directories/" + id; }
    // The digit is repeated 64 times to form the bundle id, so one character is enough to name a
    // proof in putProofIn, storedProofFolder and the tests.
    QString proofPath(char digit) { return "workspaces/" + workspaceId + "/bundles/" + QString(64, digit); }
    // The id of the folder of that name once the client lists it decrypted.
    QString folderNamed(WorkspaceClient& client, const QString& name) {
        // Stays empty if the folder does not appear within the allowed polls, so callers check for
        // that before using the id. The loop does not stop at a match: if two folders had the same
        // name, the last one visited would win, so names should be unique within a test.
        QString found;
        waitUntil(
            [&] {
                // A copy is taken for each poll so that begin and end belong to the same
                // container.
                const ws::WorkspaceState state = client.state();
                for (auto it = state.directoryMetadata.begin(); it != state.directoryMetadata.end(); ++it) {
                    if (it->name == name) {
                        found = it.key();
                    }
                }
                return !found.isEmpty();
            },
            kWithinPolls);
        return found;
    }
    std::optional<QString> storedParent(const QString& id) {
        // The folder document must exist, as it is dereferenced unchecked. A folder at the root
        // reads back as nullopt.
        return storedText(*stored(folderPath(id)), "parentId");
    }
    ws::WorkspaceDirectoryMetadata storedFolderMetadata(const QString& id) {
        // Opens what is in the store, not what a client shows, so a test sees the result of the
        // write itself.
        const QString plain = awaitTask(cipher.decryptWorkspaceString(
            *storedText(*stored(folderPath(id)), "encryptedMetadata"), *A().state().workspaceKey));
        return ws::workspaceDirectoryMetadataFromMap(nlohmann::ordered_json::parse(plain.toStdString()));
    }
    void putFolder(const QString& id, const std::optional<QString>& parentId, const QString& name) {
        // This method hides the base one of the same name, hence the qualified call, and fills in
        // the key so that tests need not pass it.
        WorkspaceAdminClients::putFolder(id, parentId, name, *A().state().workspaceKey);
    }
    // A's proof in the folder, shared long before the test.
    void putProofIn(char digit, const QString& folderId) {
        ws::WorkspaceBundleMetadata metadata;
        metadata.title = QStringLiteral("Preuve ") + QLatin1Char(digit);
        metadata.authorUid = A().uid;
        // The folder of a proof is recorded only inside its sealed metadata and not in a plain
        // field of the document. Moving a proof therefore means sealing its metadata again.
        metadata.directoryId = folderId;
        const QString sealed = awaitTask(cipher.encryptWorkspaceString(
            ws::workspaceBundleMetadataToJson(metadata), *A().state().workspaceKey));
        // A fixed time in the past, the same for both dates and for each proof, so that a later
        // rewrite shows up as a different updatedAt.
        const QDateTime shared = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
        putDocument(proofPath(digit), {{"bundleId", text(QString(64, digit))},
                                       {"encryptedMetadata", text(sealed)},
                                       {"authorUid", text(A().uid)},
                                       {"wmkVersion", integer(1)},
                                       {"createdAt", timestamp(shared)},
                                       {"updatedAt", timestamp(shared)}});
    }
    std::optional<QString> storedProofFolder(char digit) {
        const QString plain = awaitTask(cipher.decryptWorkspaceString(
            *storedText(*stored(proofPath(digit)), "encryptedMetadata"), *A().state().workspaceKey));
        // Returns nullopt for a proof at the root. As with the folders, the document must exist.
        return ws::workspaceBundleMetadataFromMap(nlohmann::ordered_json::parse(plain.toStdString()))
            .directoryId;
    }
    std::vector<ws::WorkspaceAuditEvent> eventsOf(ws::WorkspaceAuditEventType type) {
        std::vector<ws::WorkspaceAuditEvent> found;
        // Every audit event is read on each call, so the counts cover the whole test up to that
        // point, whichever client acted.
        for (const ws::WorkspaceAuditEvent& event : auditEventsUnder(*A().state().workspaceKey)) {
            if (event.type == type) {
                found.push_back(event);
            }
        }
        return found;
    }
};

// The parameter is the name of the member who performs the operations, so one test body covers the
// admin and the viewer as well as A.
class WorkspaceFoldersByRole : public WorkspaceFolders, public ::testing::WithParamInterface<const char*> {};

TEST_P(WorkspaceFoldersByRole, CreatesNestsRenamesAndDeletes) {
    WorkspaceClient& member = client(GetParam());
    ASSERT_TRUE(awaitTask(member.notifier().createWorkspaceDirectory(QStringLiteral("Clients"),
                                                                     QStringLiteral("#ff0000"), std::nullopt))
                    .created);
    // The creation result is used only for its success here; the id is found by waiting for the
    // folder to arrive, decrypted, in the member's own state. The next steps need it there.
    const QString parent = folderNamed(member, QStringLiteral("Clients"));
    ASSERT_FALSE(parent.isEmpty());
    EXPECT_TRUE(member.logged(QStringLiteral("[WORKSPACE] Dossier ") + parent +
                              QStringLiteral(" sauvegardé dans ") + workspaceId));
    ASSERT_TRUE(awaitTask(member.notifier().createWorkspaceDirectory(QStringLiteral("Factures"),
                                                                     QStringLiteral("#557A61"), parent))
                    .created);
    const QString child = folderNamed(member, QStringLiteral("Factures"));
    ASSERT_FALSE(child.isEmpty());
    EXPECT_EQ(storedParent(child), parent);
    EXPECT_EQ(storedParent(parent), std::nullopt);

    ASSERT_TRUE(awaitTask(member.notifier().updateWorkspaceDirectory(child, QStringLiteral("#557A61"),
                                                                     QStringLiteral("Devis"))));
    EXPECT_EQ(storedFolderMetadata(child).name, QStringLiteral("Devis"));
    // A rename must leave the folder where it was.
    EXPECT_EQ(storedParent(child), parent);
    // The other members follow through their subscription.
    EXPECT_EQ(folderNamed(A(), QStringLiteral("Devis")), child);

    ASSERT_TRUE(awaitTask(member.notifier().deleteWorkspaceDirectory(parent)));
    EXPECT_FALSE(stored(folderPath(parent)).has_value());
    // The child survives the deletion of its parent and moves to the root.
    EXPECT_EQ(storedParent(child), std::nullopt);

    const auto created = eventsOf(ws::WorkspaceAuditEventType::directoryCreated);
    ASSERT_EQ(created.size(), 2U);
    const auto renamed = eventsOf(ws::WorkspaceAuditEventType::directoryRenamed);
    // Sending the child to the root rewrites its document but does not count as a rename, so there
    // is still only one such event.
    ASSERT_EQ(renamed.size(), 1U);
    EXPECT_EQ(renamed[0].param(QStringLiteral("from")), QStringLiteral("Factures"));
    EXPECT_EQ(renamed[0].param(QStringLiteral("to")), QStringLiteral("Devis"));
    const auto deleted = eventsOf(ws::WorkspaceAuditEventType::directoryDeleted);
    ASSERT_EQ(deleted.size(), 1U);
    EXPECT_EQ(deleted[0].param(QStringLiteral("directory")), parent);
}

// The suffix of each test is the member's name, which shows in the output who failed.
INSTANTIATE_TEST_SUITE_P(Roles, WorkspaceFoldersByRole, ::testing::Values("A", "B", "C"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(WorkspaceFolders, TheSameNameInANewColourRewritesTheFolderWithoutAnAuditEntry) {
    ASSERT_TRUE(awaitTask(C().notifier().createWorkspaceDirectory(QStringLiteral("Clients"),
                                                                  QStringLiteral("#557A61"), std::nullopt))
                    .created);
    const QString id = folderNamed(C(), QStringLiteral("Clients"));
    ASSERT_FALSE(id.isEmpty());
    // Kept to prove that the colour change really wrote the document, since the missing audit
    // entry alone would also fit an update that did nothing.
    const nlohmann::json before = (*stored(folderPath(id)))["updatedAt"];
    ASSERT_TRUE(awaitTask(
        C().notifier().updateWorkspaceDirectory(id, QStringLiteral("#ff0000"), QStringLiteral("Clients"))));
    EXPECT_NE((*stored(folderPath(id)))["updatedAt"], before);
    EXPECT_TRUE(eventsOf(ws::WorkspaceAuditEventType::directoryRenamed).empty());

    const QByteArray opened = openInPython(
        storedText(*stored(folderPath(id)), "encryptedMetadata")->toStdString(), *A().state().workspaceKey);
    // The opened text is compared byte for byte, so the order of the keys, the empty bundleIds and
    // the absence of spaces are all part of what is checked.
    EXPECT_EQ(opened, QByteArray(R"({"name":"Clients","colorHex":"#ff0000","bundleIds":[]})"));
}

TEST_F(WorkspaceFolders, DeletionSendsDirectSubFoldersAndProofsToTheRootKeepingTheShareDate) {
    // The tree is Parent, holding X and Y, with Z inside X. Proofs a, b and c are in Parent and d
    // is in X, so Z and d lie one level too deep to be moved.
    putFolder(kParent, std::nullopt, QStringLiteral("Parent"));
    putFolder(kChildX, kParent, QStringLiteral("X"));
    putFolder(kChildY, kParent, QStringLiteral("Y"));
    putFolder(kGrandchild, kChildX, QStringLiteral("Z"));
    for (const char digit : {'a', 'b', 'c'}) {
        putProofIn(digit, kParent);
    }
    putProofIn('d', kChildX);
    // C performs the deletion, so it must first list all four folders and all four proofs;
    // otherwise it could start from an incomplete view of the content.
    ASSERT_TRUE(waitUntil(
        [&] {
            const ws::WorkspaceState state = C().state();
            return state.bundleMetadata.size() == 4 && state.directoryMetadata.size() == 4;
        },
        kWithinPolls));
    // Taken from proof a but compared with b and c too. That works because putProofIn gives them
    // the same dates and author.
    const nlohmann::json before = *stored(proofPath('a'));
    const nlohmann::json untouched = *stored(proofPath('d'));

    ASSERT_TRUE(awaitTask(C().notifier().deleteWorkspaceDirectory(kParent)));
    EXPECT_FALSE(stored(folderPath(kParent)).has_value());
    EXPECT_EQ(storedParent(kChildX), std::nullopt);
    EXPECT_EQ(storedParent(kChildY), std::nullopt);
    // Only the direct sub-folders change parent: Z stays in X, which is now at the root.
    EXPECT_EQ(storedParent(kGrandchild), kChildX);
    for (const char digit : {'a', 'b', 'c'}) {
        SCOPED_TRACE(digit);
        const nlohmann::json after = *stored(proofPath(digit));
        EXPECT_EQ(storedProofFolder(digit), std::nullopt);
        // The creation date is the date of sharing and must survive the move, while updatedAt has
        // to change.
        EXPECT_EQ(after["createdAt"], before["createdAt"]);
        EXPECT_NE(after["updatedAt"], before["updatedAt"]);
        EXPECT_EQ(after["authorUid"], before["authorUid"]);
        EXPECT_EQ(after["wmkVersion"], integer(1));
    }
    // The whole document is compared, so even a rewrite with the same content but a new updatedAt
    // would fail.
    EXPECT_EQ(*stored(proofPath('d')), untouched);
    const auto deleted = eventsOf(ws::WorkspaceAuditEventType::directoryDeleted);
    ASSERT_EQ(deleted.size(), 1U);
    EXPECT_EQ(deleted[0].param(QStringLiteral("directory")), kParent);
}

TEST_F(WorkspaceFolders, AProofGoneMeanwhileLeavesTheFolderAndItsContentInPlace) {
    putFolder(kParent, std::nullopt, QStringLiteral("Parent"));
    putFolder(kChildX, kParent, QStringLiteral("X"));
    putProofIn('a', kParent);
    putProofIn('b', kParent);
    ASSERT_TRUE(waitUntil([&] { return B().state().bundleMetadata.size() == 2; }, kWithinPolls));
    // Removed straight from the store once B has listed both proofs, with no wait afterwards, so B
    // sets out with a proof that is no longer there.
    removeDocument(proofPath('b'));

    EXPECT_FALSE(awaitTask(B().notifier().deleteWorkspaceDirectory(kParent)));
    EXPECT_TRUE(B().loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur suppression dossier: ")));
    EXPECT_TRUE(stored(folderPath(kParent)).has_value());
    EXPECT_EQ(storedParent(kChildX), kParent);
    // Proof a could have been moved on its own, yet it stays. With this few documents the deletion
    // is all or nothing: folder, sub-folder, proofs and audit log are as they were.
    EXPECT_EQ(storedProofFolder('a'), kParent);
    EXPECT_TRUE(eventsOf(ws::WorkspaceAuditEventType::directoryDeleted).empty());
}

TEST_F(WorkspaceFolders, ARevokedMemberAndAnUnselectedClientAreRefused) {
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    const ws::WorkspaceNotifier::DirectoryCreation refused =
        awaitTask(C().notifier().createWorkspaceDirectory(QStringLiteral("Clients"),
                                                          QStringLiteral("#557A61"), std::nullopt));
    EXPECT_FALSE(refused.created);
    // The log line must carry the same error text that the caller receives.
    EXPECT_TRUE(C().loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur création dossier: ") +
                                       refused.error));
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("Exception: ")));
    // The vault stays shown: the error is the caller's to report.
    EXPECT_EQ(C().state().error, std::nullopt);
    // Looks at the store as well, since a refusal reported to the caller does not prove that
    // nothing was written.
    EXPECT_TRUE(documentsIn("workspaces/" + workspaceId + "/directories").empty());

    // This client has not selected the workspace, so the call fails for another reason than C's,
    // and the exact message is checked.
    WorkspaceClient& stranger = newcomer();
    const ws::WorkspaceNotifier::DirectoryCreation unselected =
        awaitTask(stranger.notifier().createWorkspaceDirectory(QStringLiteral("Clients"),
                                                               QStringLiteral("#557A61"), std::nullopt));
    EXPECT_FALSE(unselected.created);
    EXPECT_EQ(unselected.error,
              QStringLiteral("Exception: ") +
                  stranger.localisation.tr("ui.workspace_provider.workspace_non_selectionne_ou_non"));
    EXPECT_EQ(stranger.state().error, std::nullopt);
    // Deletion returns only a boolean, so its error can be seen in the log alone.
    EXPECT_FALSE(awaitTask(stranger.notifier().deleteWorkspaceDirectory(kParent)));
    EXPECT_TRUE(
        stranger.loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur suppression dossier: ")));
}

TEST_F(WorkspaceFolders, AFolderNotDecryptedIsNotRenamed) {
    // No folder is stored under kParent, so B has no decrypted metadata for it and the update has
    // nothing to start from.
    EXPECT_FALSE(awaitTask(
        B().notifier().updateWorkspaceDirectory(kParent, QStringLiteral("#557A61"), QStringLiteral("X"))));
    EXPECT_TRUE(B().logged(QStringLiteral("[WORKSPACE_PROVIDER] Erreur mise à jour dossier: Exception: ") +
                           B().localisation.tr("ui.workspace_provider.dossier_dechiffre_introuvable")));
    // The refused update must not create the missing folder either.
    EXPECT_FALSE(stored(folderPath(kParent)).has_value());
}

struct PagingCase {
    const char* name;
    // The index of a proof deleted before the folder, -1 for none.
    int missing;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PagingCase. Without it, failures would print the raw bytes of the struct.
void PrintTo(const PagingCase& row, std::ostream* out) {
    *out << row.name;
}

class WorkspaceFoldersPaging : public WorkspaceFolders, public ::testing::WithParamInterface<PagingCase> {
public:
    // Hexadecimal, padded to 64 characters: proofId(550) ends in 226. The fixed width makes the
    // ids distinct and sorts them in index order.
    static QString proofId(int index) { return QStringLiteral("%1").arg(index, 64, 16, QLatin1Char('0')); }
    // The sealed metadata of the stored proofs, by id.
    std::map<QString, QString> storedProofs() {
        std::map<QString, QString> found;
        for (const nlohmann::json& document : documentsIn("workspaces/" + workspaceId + "/bundles")) {
            // The metadata is returned as stored, without decryption, because the paging test
            // writes plain markers there.
            found[*storedText(document["fields"], "bundleId")] =
                *storedText(document["fields"], "encryptedMetadata");
        }
        return found;
    }
};

TEST_P(WorkspaceFoldersPaging, PastFiveHundredWritesTheFolderGoesLastSoNoProofIsHidden) {
    const PagingCase& row = GetParam();
    constexpr int kProofs = 600;
    putFolder(kParent, std::nullopt, QStringLiteral("Parent"));
    std::vector<ws::WorkspaceBundleModel> moved;
    for (int index = 0; index < kProofs; ++index) {
        // The stored text is only a marker for a proof still in its folder. It is never opened,
        // which spares the test 600 encryptions.
        putDocument("workspaces/" + workspaceId + "/bundles/" + proofId(index),
                    {{"bundleId", text(proofId(index))},
                     {"encryptedMetadata", text(QStringLiteral("in-folder"))},
                     {"authorUid", text(A().uid)}});
        // The same proofs as the deletion should leave them. Finding "at-root" in the store later
        // proves that the move of that proof was written.
        moved.push_back(
            {proofId(index), QStringLiteral("at-root"), A().uid, 1, 1700000000000, 1800000000000});
    }
    if (row.missing >= 0) {
        // The proof leaves the store but stays in moved, so its write has no document to update.
        // Index 550 lies past the first 500, so a first page can already be written when the
        // failure comes.
        removeDocument("workspaces/" + workspaceId + "/bundles/" + proofId(row.missing));
    }
    // Going below the notifier lets the test supply the list of proofs, instead of waiting for 600
    // of them to reach B's state.
    const auto repository =
        B().repositoryWith(ws::WorkspaceRepository::newUuidV4, QDateTime::currentDateTimeUtc);
    bool failed = false;
    try {
        awaitTask(repository->deleteWorkspaceDirectoryDocuments(B().uid, kParent, moved,
                                                                *B().state().workspaceKey, workspaceId));
    } catch (const std::exception&) {
        // At this level a failure arrives as an exception out of awaitTask, where the notifier
        // returned false.
        failed = true;
    }
    EXPECT_EQ(failed, row.missing >= 0);
    // Every proof is either at the root or in a folder that still exists.
    EXPECT_EQ(stored(folderPath(kParent)).has_value(), failed);
    const std::map<QString, QString> proofs = storedProofs();
    // With one proof removed, 599 must remain: the failed deletion must not bring it back.
    EXPECT_EQ(proofs.size(), std::size_t(row.missing >= 0 ? kProofs - 1 : kProofs));
    for (const auto& [id, sealed] : proofs) {
        // After a failure the proofs may be split, some moved by an earlier page and the others
        // still in the folder. That is acceptable only because the folder still exists; after a
        // success none may be left behind.
        if (sealed != QStringLiteral("at-root")) {
            EXPECT_TRUE(failed) << id.toStdString();
        }
    }
    // The audit entry goes with the removal of the folder, so a deletion that stopped halfway
    // leaves none.
    EXPECT_EQ(eventsOf(ws::WorkspaceAuditEventType::directoryDeleted).size(), failed ? 0U : 1U);
}

INSTANTIATE_TEST_SUITE_P(Pages, WorkspaceFoldersPaging,
                         ::testing::Values(PagingCase{"all_present", -1},
                                           PagingCase{"one_gone_in_the_second_page", 550}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
