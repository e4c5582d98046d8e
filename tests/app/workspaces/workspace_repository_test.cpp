/*
 * Reads and writes a workspace through the repository as an ordinary member would, against the
 * fixture's backend. The setup creates the workspace, lets mia join and stores one rotation; the
 * tests then cover existing documents, absent ones, a key update that must touch nothing else, and
 * ids refused by the call itself.
 */
#include "../../support/qt_printers.h"
#include "errors/format_error.h"
#include "workspace_rules_fixture.h"
#include "workspaces/models/workspace_rotation.h"
#include "workspaces/workspace_repository.h"

namespace ws = quorvantis::workspaces;
using quorvantis::framework::FormatError;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// The repository's accessors as the member mia of olivia's workspace calls them.
class WorkspaceModelsRepository : public quorvantis::testing::WorkspaceRulesFixture {
protected:
    void SetUp() override {
        create("olivia");
        runTask(join("mia", kCode));
        auto& documents = backend.server->documents();
        // Firestore's JSON form carries integers as strings, so "1" here comes back as the number
        // 1 in the rotation that is read.
        const nlohmann::json fields = {{"fromVersion", {{"integerValue", "1"}}},
                                       {"toVersion", {{"integerValue", "2"}}},
                                       {"encryptedWmk", {{"stringValue", "bmV3"}}},
                                       {"previousEncryptedWmk", {{"stringValue", "b2xk"}}}};
        // A commit takes the full document name, from the database root down. The rotation's id is
        // the version it leads to, here 2, which is why readRotation finds it under 2 and nothing
        // under 3.
        const std::string name =
            documents.root() + "/workspaces/" + kWorkspace.toStdString() + "/rotations/2";
        const nlohmann::json write = {{"update", {{"name", name}, {"fields", fields}}}};
        documents.commit(nlohmann::json{{"writes", nlohmann::json::array({write})}});
    }

    // Declared before repository, because members are initialised in that order and the repository
    // is built with it.
    std::shared_ptr<ws::WorkspaceCipher> cipher = std::make_shared<ws::WorkspaceCipher>();
    ws::WorkspaceRepository repository{as("mia"), cipher};
};

TEST_F(WorkspaceModelsRepository, ReadsWhatExistsAndNothingOtherwise) {
    const std::optional<ws::WorkspaceModel> workspace = runTask(repository.getWorkspace(kWorkspace));
    ASSERT_TRUE(workspace.has_value());
    EXPECT_EQ(workspace->id, kWorkspace);
    EXPECT_EQ(workspace->ownerId, uidOf("olivia"));
    // The owner counts as a member too: one for olivia and one for mia.
    EXPECT_EQ(workspace->memberCount, 2);
    EXPECT_EQ(workspace->inviteCodeHash, ws::hashInviteCode(kCode));

    const std::optional<ws::WorkspaceMember> member =
        runTask(repository.getWorkspaceMember(kWorkspace, uidOf("mia")));
    ASSERT_TRUE(member.has_value());
    EXPECT_EQ(member->role, ws::WorkspaceRole::member);
    EXPECT_EQ(runTask(repository.getWorkspaceMember(kWorkspace, uidOf("sam"))), std::nullopt);

    EXPECT_EQ(runTask(repository.readRotationKey(kWorkspace, 2)), QStringLiteral("bmV3"));
    EXPECT_EQ(runTask(repository.readRotationKey(kWorkspace, 3)), std::nullopt);
    EXPECT_EQ(runTask(repository.readRotation(kWorkspace, 2)),
              (ws::WorkspaceRotation{1, 2, QStringLiteral("bmV3"), QStringLiteral("b2xk")}));
    EXPECT_EQ(runTask(repository.readRotation(kWorkspace, 3)), std::nullopt);
    EXPECT_EQ(repository.workspaceMemberRef(kWorkspace, uidOf("mia")).path(),
              "workspaces/" + kWorkspace + "/members/" + uidOf("mia"));
}

TEST_F(WorkspaceModelsRepository, UpdatesExactlyTheKeyCopy) {
    const nlohmann::json before = *stored("workspaces/" + kWorkspace + "/members/" + uidOf("mia"));
    runTask(repository.updateMemberKey(kWorkspace, uidOf("mia"), QStringLiteral("bmV3"), 2));
    // Starting from the full earlier document makes any other field that changes, appears or
    // vanishes fail the comparison.
    nlohmann::json expected = before;
    expected["encryptedWmk"] = {{"stringValue", "bmV3"}};
    expected["wmkVersion"] = {{"integerValue", "2"}};
    EXPECT_EQ(*stored("workspaces/" + kWorkspace + "/members/" + uidOf("mia")), expected);
}

TEST_F(WorkspaceModelsRepository, IdsThatCannotNameTheirDocumentSendNothing) {
    // The returned tasks are dropped without being awaited, so the error has to leave the call
    // itself. Were it kept inside the task, as a plain coroutine would do, nothing would be thrown
    // here. The second id has 1 at the head of its third group, the mark of a version 1 UUID.
    const struct Case {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"a workspace id that is no UUID",
         [&] {
             (void)repository.getWorkspace(QStringLiteral("users"));
         }},
        {"a UUID of another version",
         [&] {
             (void)repository.getWorkspace(QStringLiteral("0f8e2a36-4d1b-1c7e-9a55-3b2f6d8e1c90"));
         }},
        {"a user id with a dot",
         [&] {
             (void)repository.getWorkspaceMember(kWorkspace, QStringLiteral(".."));
         }},
        {"a user id too long",
         [&] {
             (void)repository.getWorkspaceMember(kWorkspace, QString(129, 'a'));
         }},
        {"an empty user id",
         [&] {
             repository.workspaceMemberRef(kWorkspace, QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.call(), FormatError);
    }
}

} // namespace QV_UNIT_ID
} // namespace
