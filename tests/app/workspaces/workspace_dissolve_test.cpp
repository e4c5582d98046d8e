/*
 * Runs dissolveWorkspace through the clients' notifiers and judges it from two sides: the
 * documents the backend still stores, and the commit requests it received. The fixture helpers
 * write bulk documents straight into the store, then turn the recorded commits into batches of
 * deleted paths, so a test can check page sizes and the order of deletion. Most helpers build
 * their paths from workspaceId, so a test has to create a workspace and set that field first. The
 * tests cover a full run, callers who are not the owner, the effect on the selection, and a run
 * that is refused halfway and then repeated.
 */
#include "workspace_admin_clients.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class WorkspaceDissolve : public quorvantis::testing::WorkspaceAdminClients {
public:
    // count documents in one of the workspace's collections, written past the rules in one commit.
    void fill(const QString& collection, int count) {
        // Each id is the index padded to 64 digits, so 7 becomes 63 zeros and a 7, and text order
        // equals numeric order. Numbering restarts at 0 in every call, so a second fill of the
        // same collection names the same documents again.
        auto& documents = backend.server->documents();
        nlohmann::json writes = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("%1").arg(i, 64, 10, QLatin1Char('0'));
            writes.push_back({{"update",
                               {{"name", documents.root() + "/workspaces/" + workspaceId.toStdString() + "/" +
                                             collection.toStdString() + "/" + id.toStdString()},
                                {"fields", {{"authorUid", text(A().uid)}}}}}});
        }
        documents.commit(nlohmann::json{{"writes", writes}});
    }
    std::size_t countIn(const QString& collection) {
        return documentsIn("workspaces/" + workspaceId + "/" + collection).size();
    }
    // The deleting commits the stand-in answered since the given number of commits, each as the paths of
    // its deletes.
    std::vector<std::vector<std::string>> deletesSince(std::size_t commits) {
        // The argument is a position in this list of commits, taken earlier with commitsSoFar;
        // everything before it is set-up and is skipped.
        const auto requests = backend.server->documentRequests().to(documentsPath() + ":commit");
        std::vector<std::vector<std::string>> batches;
        for (std::size_t i = commits; i < requests.size(); ++i) {
            std::vector<std::string> deleted;
            const nlohmann::json body = nlohmann::json::parse(requests[i].body);
            for (const auto& write : body["writes"]) {
                // Updates are passed over, and a commit without a delete yields no batch. Batches
                // are therefore never empty, which pagesOf and the tests rely on when they call
                // front().
                if (write.contains("delete")) {
                    const std::string name = write["delete"];
                    // "/documents/" has 11 characters, so what remains is a path such as
                    // workspaces/W/members/U, without the database's own prefix.
                    deleted.push_back(name.substr(name.find("/documents/") + 11));
                }
            }
            if (!deleted.empty()) {
                batches.push_back(std::move(deleted));
            }
        }
        return batches;
    }
    std::size_t commitsSoFar() {
        return backend.server->documentRequests().to(documentsPath() + ":commit").size();
    }
    // How many pages of that collection the deleting commits held, by their sizes.
    static std::vector<std::size_t> pagesOf(const std::vector<std::vector<std::string>>& batches,
                                            const std::string& collection) {
        std::vector<std::size_t> pages;
        for (const auto& batch : batches) {
            // The first path decides for the whole batch, which suits pages that hold one
            // collection each. The slashes on both sides keep the workspace's own document, whose
            // path ends at its id, from counting as a page.
            if (batch.front().find("/" + collection + "/") != std::string::npos) {
                pages.push_back(batch.size());
            }
        }
        return pages;
    }
    void expectNothingLeft() {
        // The collections below the workspace are counted one by one because deleting the
        // workspace document does not take them along.
        EXPECT_FALSE(stored("workspaces/" + workspaceId).has_value());
        for (const char* collection : {"bundles", "directories", "rotations", "auditLog", "members"}) {
            EXPECT_EQ(countIn(QLatin1String(collection)), 0u) << collection;
        }
        EXPECT_TRUE(invitations().empty());
    }
};

TEST_F(WorkspaceDissolve, DeletesEverythingInPagesOfAHundredItsOwnMembershipLast) {
    firstCode = create(A());
    workspaceId = workspaceOfCode(firstCode);
    ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(firstCode)), workspaceId);
    ASSERT_EQ(awaitTask(C().notifier().joinWorkspace(firstCode)), workspaceId);
    // B must have the workspace in its list now, or its disappearance at the end of the test would
    // prove nothing.
    ASSERT_TRUE(awaitListed(B(), workspaceId).has_value());
    // 250 gives two full pages and a rest of 50; 100 is the boundary case, where a full page does
    // not yet tell that the collection is exhausted.
    fill(QStringLiteral("bundles"), 250);
    fill(QStringLiteral("directories"), 100);
    const std::size_t before = commitsSoFar();

    ASSERT_TRUE(awaitTask(A().notifier().dissolveWorkspace(workspaceId)));

    expectNothingLeft();
    const auto batches = deletesSince(before);
    EXPECT_EQ(pagesOf(batches, "bundles"), (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(pagesOf(batches, "directories"), std::vector<std::size_t>{100});
    // The page after exactly 100 folders came back empty and ended the loop: two queries in the first
    // pass, one in the second.
    int folderQueries = 0;
    for (const auto& request :
         backend.server->documentRequests().to(documentsPath("workspaces/" + workspaceId) + ":runQuery")) {
        // The requests are those of the whole test, not just those after the dissolution began, so
        // a query for folders added to the set-up would raise this count.
        folderQueries += request.body.find("\"directories\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(folderQueries, 3);
    ASSERT_FALSE(batches.empty());
    const std::string own = "workspaces/" + workspaceId.toStdString() + "/members/" + A().uid.toStdString();
    EXPECT_EQ(batches.back(), std::vector<std::string>{own});
    const auto members = pagesOf(batches, "members");
    // Three members: B and C go in one page, and A's own membership is left for the final commit.
    EXPECT_EQ(members, (std::vector<std::size_t>{2, 1}));
    const std::string workspace = "workspaces/" + workspaceId.toStdString();
    // Both starting values make the comparison below fail when a batch is missing: without a
    // workspace delete its index stays past the end, and without an audit page no index is below
    // 0. auditAt ends on the last audit page.
    std::size_t workspaceAt = batches.size();
    std::size_t auditAt = 0;
    for (std::size_t i = 0; i < batches.size(); ++i) {
        workspaceAt = batches[i].front() == workspace ? i : workspaceAt;
        auditAt = batches[i].front().find("/auditLog/") != std::string::npos ? i : auditAt;
    }
    EXPECT_LT(workspaceAt, auditAt);
    EXPECT_TRUE(A().logged("[WORKSPACE] Workspace " + workspaceId + " supprimé par " + A().uid));
    EXPECT_TRUE(waitUntil([&] { return !B().listed(workspaceId).has_value(); }, kWithinPolls));
}

TEST_F(WorkspaceDissolve, NoneButTheOwnerDissolves) {
    makeTrio();
    select(B());
    // Taken before the attempts, so that a refused call which still wrote something, even an audit
    // entry, shows up as a difference.
    const nlohmann::json workspace = workspaceFields();
    const std::size_t members = countIn(QStringLiteral("members"));
    const qint64 entries = auditEntries();
    // B is an admin and C a plain member, so the refusal depends on ownership and not on the role.
    for (quorvantis::testing::WorkspaceClient* other : {&B(), &C()}) {
        EXPECT_FALSE(awaitTask(other->notifier().dissolveWorkspace(workspaceId)));
        EXPECT_TRUE(other->logged(QStringLiteral(
            "[WORKSPACE_PROVIDER] Erreur dissolution workspace: Exception: Seul le propriétaire "
            "peut dissoudre le workspace")));
    }
    EXPECT_EQ(workspaceFields(), workspace);
    EXPECT_EQ(countIn(QStringLiteral("members")), members);
    EXPECT_EQ(auditEntries(), entries);
    EXPECT_EQ(invitations().size(), 1u);
    EXPECT_EQ(B().state().selectedWorkspaceId, workspaceId);
}

TEST_F(WorkspaceDissolve, TheSelectionChangesOnlyWhenItsWorkspaceGoes) {
    makeTrio();
    // The second workspace must not take over the selection: the proof below uses the key A holds
    // at this point, and the checks expect the first workspace to stay selected.
    const QString other = workspaceOfCode(create(A(), QStringLiteral("Autre cabinet")));
    ASSERT_TRUE(awaitListed(A(), other).has_value());
    putBundle('1', QStringLiteral("Gardée"), *A().state().workspaceKey, 1);
    ASSERT_EQ(titlesOf(A(), 1), std::set<QString>{QStringLiteral("Gardée")});
    // A copy, because the state it comes from is replaced as the dissolutions proceed.
    const QByteArray key = *A().state().workspaceKey;

    ASSERT_TRUE(awaitTask(A().notifier().dissolveWorkspace(other)));
    EXPECT_EQ(A().state().selectedWorkspaceId, workspaceId);
    EXPECT_EQ(A().state().workspaceKey, key);
    EXPECT_EQ(A().state().bundleMetadata.size(), 1);
    EXPECT_TRUE(waitUntil([&] { return !A().listed(other).has_value(); }, kWithinPolls));
    EXPECT_TRUE(A().listed(workspaceId).has_value());

    ASSERT_TRUE(awaitTask(A().notifier().dissolveWorkspace(workspaceId)));
    const ws::WorkspaceState state = A().state();
    EXPECT_EQ(state.selectedWorkspaceId, std::nullopt);
    EXPECT_EQ(state.workspaceKey, std::nullopt);
    EXPECT_TRUE(state.bundles.empty());
    EXPECT_TRUE(state.members.empty());
    // Checked without waiting, unlike C's list below, which has to learn of the deletion from the
    // backend.
    EXPECT_FALSE(A().listed(workspaceId).has_value());
    EXPECT_EQ(A().notifier().keyRing(), nullptr);
    expectNothingLeft();
    EXPECT_TRUE(waitUntil([&] { return !C().listed(workspaceId).has_value(); }, kWithinPolls));
}

TEST_F(WorkspaceDissolve, ARefusedPageStopsTheRunAndASecondRunFinishes) {
    firstCode = create(A());
    workspaceId = workspaceOfCode(firstCode);
    ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(firstCode)), workspaceId);
    // No proofs: their count, set right by the lists of the members, would write in between.
    fill(QStringLiteral("directories"), 3);
    // The invitation's delete passes; the page of folders is refused.
    addFault({{"path", documentsPath() + ":commit"}});
    // A fault is used up by one request, in the order they were added, so the second run below
    // meets no refusal.
    addFault({{"path", documentsPath() + ":commit"}, {"status", 403}});

    EXPECT_FALSE(awaitTask(A().notifier().dissolveWorkspace(workspaceId)));
    EXPECT_TRUE(
        A().loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur dissolution workspace: ")));
    EXPECT_TRUE(invitations().empty());
    // All three folders remain because a page is one commit, which is refused as a whole.
    EXPECT_EQ(countIn(QStringLiteral("directories")), 3u);
    // The workspace and both memberships come after the folders in the run, so they survive the
    // refusal and A can still start again as the owner.
    EXPECT_TRUE(stored("workspaces/" + workspaceId).has_value());
    EXPECT_EQ(countIn(QStringLiteral("members")), 2u);

    // The invitation is already gone here, so a run must also cope with steps that an earlier one
    // has finished.
    ASSERT_TRUE(awaitTask(A().notifier().dissolveWorkspace(workspaceId)));
    expectNothingLeft();
}

} // namespace QV_UNIT_ID
} // namespace
