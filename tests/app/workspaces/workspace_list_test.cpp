/*
 * Checks how a client's workspace list follows the store: which workspaces it shows, in what
 * order, and what it does when counts, memberships, keys or the sign-in change. Tests mostly write
 * or remove documents directly and wait for the client's polling to bring the change into its
 * state. Where the list has to stay as it is, they let several poll intervals pass or check that
 * no more requests arrive. Some tests first cancel the notifier's own subscriptions, so that only
 * the run or watch they start is at work.
 */
#include "../../support/qt_printers.h"
#include "auth_providers.h"
#include "workspace_clients.h"
#include "workspaces/workspace_ids.h"
#include "workspaces/workspace_list_watch.h"
#include "workspaces/workspace_providers.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

class WorkspaceList : public quorvantis::testing::WorkspaceClients {
public:
    // Keeps the order of the state, which the test of newest first depends on.
    std::vector<QString> idsOf(WorkspaceClient& client) {
        std::vector<QString> ids;
        for (const ws::WorkspaceModel& workspace : client.state().workspaces) {
            ids.push_back(workspace.id);
        }
        return ids;
    }
    int linesStartingWith(const WorkspaceClient& client, const QString& prefix) {
        return int(std::count_if(client.console.begin(), client.console.end(),
                                 [&](const QString& line) { return line.startsWith(prefix); }));
    }
};

TEST_F(WorkspaceList, EveryMemberSeesItsWorkspacesNewestFirst) {
    const QString first = workspaceOfCode(create(A(), QStringLiteral("Premier")));
    const QString code = create(A(), QStringLiteral("Second"));
    const QString second = workspaceOfCode(code);
    ASSERT_TRUE(awaitListed(A(), first, kWithinPolls));
    ASSERT_TRUE(awaitListed(A(), second, kWithinPolls));
    // The workspace created last comes first.
    EXPECT_EQ(idsOf(A()), (std::vector<QString>{second, first}));
    EXPECT_EQ(A().listed(first)->decryptedName, QStringLiteral("Premier"));

    awaitTask(B().notifier().joinWorkspace(code));
    awaitTask(C().notifier().joinWorkspace(code));
    for (WorkspaceClient* member : {&B(), &C()}) {
        const auto listed = awaitListed(*member, second, kWithinPolls);
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(listed->decryptedName, QStringLiteral("Second"));
        // B and C used only the second code, so the first workspace must not appear for them.
        EXPECT_FALSE(member->listed(first).has_value());
    }
    // A's list follows the member count the joins raised.
    EXPECT_TRUE(waitUntil([&] { return A().listed(second)->memberCount == 3; }, kWithinPolls));
}

TEST_F(WorkspaceList, NoMembershipGivesOneEmptyList) {
    WorkspaceClient& loner = client("D");
    // Lets several polls go by, so that a line repeated for an unchanged empty list would show up
    // in the count below.
    severalPollIntervals();
    EXPECT_EQ(linesStartingWith(
                  loner, QStringLiteral("[WORKSPACE_PROVIDER] 0 workspace(s) reçu(s) et déchiffré(s)")),
              1);
    EXPECT_TRUE(loner.state().workspaces.empty());
}

TEST_F(WorkspaceList, AMembershipNotApprovedListsNothing) {
    const QString id = workspaceOfCode(create(A()));
    WorkspaceClient& pending = C();
    // Written straight into the store, since this membership has to exist with isApproved at
    // false.
    putDocument("workspaces/" + id + "/members/" + pending.uid, {{"uid", text(pending.uid)},
                                                                 {"role", text(QStringLiteral("MEMBER"))},
                                                                 {"isApproved", {{"booleanValue", false}}}});
    // Starts the list again with the membership in place. An absence proves nothing until the
    // polls had time to list the workspace, hence the wait after it.
    pending.notifier().listenToMyWorkspaces(pending.uid);
    severalPollIntervals();
    EXPECT_FALSE(pending.listed(id).has_value());
}

TEST_F(WorkspaceList, AStaleProofCountIsHealed) {
    const QString id = workspaceOfCode(create(A()));
    ASSERT_TRUE(awaitListed(A(), id, kWithinPolls));
    // From here on the watch below is the only one that repairs the count, so a stale count stays in the
    // store until that watch has read it: no other repair can land between two of its polls. The
    // notifier's list had nothing to repair yet (no proof was shared), so none of its writes is on its way.
    A().notifier().cancelWorkspaceSubscriptions();
    for (const char* hash : {"1111111111111111111111111111111111111111111111111111111111111111",
                             "2222222222222222222222222222222222222222222222222222222222222222",
                             "3333333333333333333333333333333333333333333333333333333333333333"}) {
        // Adds the proofs without touching the workspace's own bundleCount, which leaves the
        // stored count behind the three documents.
        putDocument("workspaces/" + id + "/bundles/" + hash,
                    {{"bundleId", text(QString::fromLatin1(hash))}, {"authorUid", text(A().uid)}});
    }
    // The list as the repository emits it (the notifier keeps only the newest of runs that overlap).
    std::vector<qint64> counts;
    const auto watch = A().scope->read(ws::workspaceRepositoryProvider)
                           ->watchMyWorkspaces(
                               A().uid,
                               [&](std::vector<ws::WorkspaceModel> list) {
                                   for (const ws::WorkspaceModel& workspace : list) {
                                       // Repeats of the last count are left out, so emissions of
                                       // 3, 3, 5, 3 are kept as 3, 5, 3 and neighbours in the
                                       // vector always differ.
                                       if (workspace.id == id &&
                                           (counts.empty() || counts.back() != workspace.bundleCount)) {
                                           counts.push_back(workspace.bundleCount);
                                       }
                                   }
                               },
                               [](const QString&) {});
    ASSERT_TRUE(waitUntil([&] { return !counts.empty() && counts.back() == 3; }, kWithinPolls));
    // That first repair has landed before the stale count is written.
    ASSERT_TRUE(
        waitUntil([&] { return stored("workspaces/" + id)->at("bundleCount") == integer(3); }, kWithinPolls));
    // Starts from the stored fields, so only the count becomes wrong: 5 recorded against 3
    // documents.
    nlohmann::json fields = *stored("workspaces/" + id);
    fields["bundleCount"] = integer(5);
    putDocument("workspaces/" + id, fields);
    const QString line = "[WORKSPACE] Self-healing counter for " + id + ": 5 -> 3. Syncing with Firestore...";
    ASSERT_TRUE(waitUntil([&] { return A().logged(line); }, kWithinPolls));
    EXPECT_TRUE(
        waitUntil([&] { return stored("workspaces/" + id)->at("bundleCount") == integer(3); }, kWithinPolls));
    // The stale 5 must have been emitted once, and the value right after it must be the repaired
    // 3. The check on the next element comes before it is read, as 5 could be the last one.
    const auto five = std::find(counts.begin(), counts.end(), 5);
    ASSERT_NE(five, counts.end());
    ASSERT_NE(std::next(five), counts.end());
    EXPECT_EQ(*std::next(five), 3);
    // The notifier's list, started again, shows the repaired count.
    A().notifier().listenToMyWorkspaces(A().uid);
    EXPECT_TRUE(waitUntil([&] { return A().listed(id) && A().listed(id)->bundleCount == 3; }, kWithinPolls));
}

// A deleted workspace leaves the list at once, and so does its selection with its polls.
TEST_F(WorkspaceList, ADeletedWorkspaceGoesAtOnce) {
    const QString kept = workspaceOfCode(create(A(), QStringLiteral("Gardé")));
    const QString gone = workspaceOfCode(create(A(), QStringLiteral("Supprimé")));
    ASSERT_TRUE(awaitListed(A(), kept, kWithinPolls));
    ASSERT_TRUE(awaitListed(A(), gone, kWithinPolls));
    // The selection sets the key, the key ring and the polls that have to disappear later with the
    // workspace.
    awaitTask(A().notifier().selectWorkspace(gone));
    ASSERT_EQ(A().state().selectedWorkspaceId, gone);
    // Removed behind the client's back, so it can learn of it only through its own polling.
    removeDocument("workspaces/" + gone);
    ASSERT_TRUE(waitUntil([&] { return !A().listed(gone).has_value(); }, kWithinPolls));
    EXPECT_TRUE(A().listed(kept).has_value());
    // Not waited for: once the workspace has left the list, the selection, its key and the key
    // ring must already be gone.
    EXPECT_EQ(A().state().selectedWorkspaceId, std::nullopt);
    EXPECT_EQ(A().state().workspaceKey, std::nullopt);
    EXPECT_EQ(A().notifier().keyRing(), nullptr);
    const std::string bundlesQuery = documentsPath("workspaces/" + gone) + ":runQuery";
    // The deleted workspace's own queries must stop too, or the client would go on polling a
    // document that no longer exists.
    expectNoMoreRequestsTo(bundlesQuery);
}

// A run whose reads come back after a newer run has set the list changes nothing.
TEST_F(WorkspaceList, AnOvertakenRunIsDropped) {
    const QString id = workspaceOfCode(create(A()));
    const auto listed = awaitListed(A(), id, kWithinPolls);
    ASSERT_TRUE(listed.has_value());
    // Without this, a polling run of the notifier could set the list between the two runs started
    // below.
    A().notifier().cancelWorkspaceSubscriptions();
    // Holds back the membership read of the first run by 1.5 seconds, so the second run, started
    // later, finishes first.
    addFault({{"path", documentsPath("workspaces/" + id + "/members/" + A().uid)}, {"delayMs", 1500}});
    auto older = A().notifier().decryptWorkspaceList({*listed}, A().uid);
    // An empty list has no workspace to read a membership for, so this run is not held up by the
    // delay.
    awaitTask(A().notifier().decryptWorkspaceList({}, A().uid));
    EXPECT_TRUE(A().state().workspaces.empty());
    awaitTask(std::move(older));
    // Had the late run been applied, the list would hold one workspace here.
    EXPECT_TRUE(A().state().workspaces.empty());
}

TEST_F(WorkspaceList, SigningOutEndsTheList) {
    const QString id = workspaceOfCode(create(A()));
    ASSERT_TRUE(awaitListed(A(), id, kWithinPolls));
    const std::string membershipsQuery = documentsPath() + ":runQuery";
    // Shows that the path really matches the list's requests; otherwise the later check for no
    // more requests could pass on a path that is never used.
    ASSERT_GT(requestsTo(membershipsQuery), 0);
    awaitTask(A().auth.signOut());
    // Makes the scope build the sign-in state again after the sign-out, and the list has to follow
    // it.
    A().scope->invalidate(quorvantis::auth::authControllerProvider);
    ASSERT_TRUE(waitUntil([&] { return A().state().workspaces.empty(); }, kWithinPolls));
    expectNoMoreRequestsTo(membershipsQuery);
    EXPECT_TRUE(A().state().workspaces.empty());
}

// B's phrase is replaced after the join: the workspace is still listed, without a name.
TEST_F(WorkspaceList, AnUndecryptableWorkspaceIsListedWithoutName) {
    const QString code = create(A());
    const QString id = workspaceOfCode(code);
    ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(code)), id);
    // The key stored for B at the join was protected with the old phrase, so it can no longer be
    // opened.
    B().setPhrase(kPhrases.at("C"));
    // Starts the list again so that the workspace is decrypted anew with the replaced phrase.
    B().notifier().listenToMyWorkspaces(B().uid);
    ASSERT_TRUE(waitUntil(
        [&] {
            return B().loggedStartingWith("[WORKSPACE_PROVIDER] Impossible de déchiffrer le workspace " + id +
                                          ": ");
        },
        kWithinPolls));
    // The entry has to be present and its name empty: a failed decryption must not drop the
    // workspace from the list.
    ASSERT_TRUE(waitUntil([&] { return B().listed(id) && !B().listed(id)->decryptedName; }, kWithinPolls));
}

} // namespace QV_UNIT_ID
} // namespace
