/*
 * Checks when an account may be deleted, going through the client's own account service against a
 * backend fixture. Each case first arranges a workspace, then Una's deletion runs, and both the
 * status and the ids of the blocking workspaces are compared. A refusal is expected only where she
 * owns a workspace that someone else has joined.
 */
#include "account_service.h"
#include "auth_backend_fixture.h"
#include "hosted/current_id_token.h"
#include "workspace_rules_fixture.h"

#include <functional>

namespace auth = quorvantis::auth;
namespace documents = quorvantis::framework::documents;
using auth::AccountDeletionResult;
using auth::AccountDeletionStatus;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// Una deletes her account through the client's service; the workspace documents are written as the
// clients write them.
class WorkspaceRulesAccountDeletion
    : public quorvantis::testing::WorkspaceDocumentsFixture<quorvantis::testing::AuthBackendFixture> {
protected:
    void SetUp() override {
        AuthBackendFixture::SetUp();
        const QString uid = runTask(auth.createUserWithEmailAndPassword("una@example.org", "pass-1234")).uid;
        // The document client takes its signed-in user from the same auth object, so what una
        // writes carries the uid of the account that is later deleted.
        adopt("una", uid,
              std::make_unique<documents::FirebaseFirestore>(
                  module, options, documents::FirebaseFirestore::signedInUserOf(auth)));
    }

    AccountDeletionResult deleteUna() {
        // The token is fetched when the service asks for it, not when the service is built.
        // runTask finishes the deletion before the local service goes out of scope.
        auth::AccountService service(
            origin, [this] { return quorvantis::framework::currentIdToken(auth); }, backendAccess,
            [](const QString&) {});
        return runTask(service.deleteAccount());
    }
};

struct DeletionCase {
    const char* name;
    std::function<void(WorkspaceRulesAccountDeletion&)> arrange;
    AccountDeletionStatus expected;
    bool blocked;
};

class WorkspaceRulesAccountDeletionTable : public WorkspaceRulesAccountDeletion,
                                           public ::testing::WithParamInterface<DeletionCase> {};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const DeletionCase& c, std::ostream* out) {
    *out << c.name;
}

TEST_P(WorkspaceRulesAccountDeletionTable, RefusesOnlyAnOwnerWhoseWorkspaceHasOtherMembers) {
    const DeletionCase& c = GetParam();
    c.arrange(*this);
    const AccountDeletionResult result = deleteUna();
    EXPECT_EQ(result.status, c.expected);
    // A refusal must also name the workspace that stands in the way; a successful deletion must
    // name none.
    const std::vector<QString> blocking =
        c.blocked ? std::vector<QString>{kWorkspace} : std::vector<QString>{};
    EXPECT_EQ(std::vector<QString>(result.workspaceIds.begin(), result.workspaceIds.end()), blocking);
}

using F = WorkspaceRulesAccountDeletion;
INSTANTIATE_TEST_SUITE_P(WorkspaceRules, WorkspaceRulesAccountDeletionTable,
                         ::testing::Values(DeletionCase{"owner_with_a_second_member",
                                                        [](F& f) {
                                                            f.create("una");
                                                            runTask(f.join("bob", F::kCode));
                                                        },
                                                        AccountDeletionStatus::workspaceOwner, true},
                                           DeletionCase{"owner_alone", [](F& f) { f.create("una"); },
                                                        AccountDeletionStatus::deleted, false},
                                           DeletionCase{"plain_member",
                                                        [](F& f) {
                                                            // Here bob is the owner, so the workspace has two
                                                            // members and una's account can still be deleted.
                                                            f.create("bob");
                                                            runTask(f.join("una", F::kCode));
                                                        },
                                                        AccountDeletionStatus::deleted, false}),
                         [](const ::testing::TestParamInfo<DeletionCase>& info) {
                             // Gives the last part of the test's name, as in owner_alone, so the
                             // case names must be unique and use only letters, digits and
                             // underscores.
                             return std::string(info.param.name);
                         });

} // namespace QV_UNIT_ID
} // namespace
