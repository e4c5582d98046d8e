/*
 * Checks changeMemberRole end to end through the clients of one workspace: the answer given to the
 * caller, the role stored on the membership, the number of audit entries and the logged error.
 * Each test builds its trio first, then takes a snapshot before each call and compares the store
 * with it afterwards, so one loop can run several changes in a row.
 */
#include "workspace_admin_clients.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

class WorkspaceRoles : public quorvantis::testing::WorkspaceAdminClients {
public:
    // The membership must already exist, because the stored document is dereferenced without a
    // test.
    std::optional<QString> roleOf(const QString& uid) {
        return storedText(*stored("workspaces/" + workspaceId + "/members/" + uid), "role");
    }
};

TEST_F(WorkspaceRoles, TheOwnerGivesEveryRoleButOwnerEachTimeWithAnAuditEntry) {
    makeTrio();
    const QByteArray key = *A().state().workspaceKey;
    const struct {
        ws::WorkspaceRole role;
        const char* stored;
    } cases[] = {
        {ws::WorkspaceRole::admin, "ADMIN"},
        {ws::WorkspaceRole::member, "MEMBER"},
        {ws::WorkspaceRole::viewer, "VIEWER"},
        // The same role again is written and logged like any other.
        {ws::WorkspaceRole::viewer, "VIEWER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const qint64 entries = auditEntries();
        const nlohmann::json before = *stored("workspaces/" + workspaceId + "/members/" + C().uid);
        EXPECT_TRUE(awaitTask(A().notifier().changeMemberRole(C().uid, c.role)));
        nlohmann::json after = *stored("workspaces/" + workspaceId + "/members/" + C().uid);
        EXPECT_EQ(roleOf(C().uid), QLatin1String(c.stored));
        // Putting the old role back leaves two documents that are equal only if no other field
        // moved.
        after["role"] = before["role"];
        EXPECT_EQ(after, before) << "only the role changes";
        EXPECT_EQ(auditEntries(), entries + 1);
    }
    // The entries' ids do not keep their order: the roles they name, sorted.
    std::multiset<QString> roles;
    for (const ws::WorkspaceAuditEvent& event : auditEventsUnder(key)) {
        if (event.type == ws::WorkspaceAuditEventType::roleChanged && event.param("member") == C().uid) {
            EXPECT_EQ(event.params.size(), 2u);
            roles.insert(event.param("role").value_or(QString()));
        }
    }
    // A multiset keeps both VIEWER entries, so a repeated change that went unlogged would show
    // here.
    EXPECT_EQ(roles, (std::multiset<QString>{QStringLiteral("ADMIN"), QStringLiteral("MEMBER"),
                                             QStringLiteral("VIEWER"), QStringLiteral("VIEWER")}));
}

TEST_F(WorkspaceRoles, TheOwnerRoleAndARefusedChangeAnswerFalse) {
    makeTrio();
    // C acts in the second case, so its client selects before the loop starts.
    select(C());
    const struct {
        const char* name;
        quorvantis::testing::WorkspaceClient* actor;
        QString member;
        ws::WorkspaceRole role;
    } cases[] = {
        {"owner role", &A(), C().uid, ws::WorkspaceRole::owner},
        {"a member changes an admin", &C(), B().uid, ws::WorkspaceRole::viewer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 entries = auditEntries();
        // Taken before the call, so a refusal must leave the same role, whatever it was.
        const std::optional<QString> role = roleOf(c.member);
        EXPECT_FALSE(awaitTask(c.actor->notifier().changeMemberRole(c.member, c.role)));
        EXPECT_EQ(roleOf(c.member), role);
        EXPECT_EQ(auditEntries(), entries);
        EXPECT_TRUE(
            c.actor->loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur changement de rôle: ")));
    }
    // Only the owner-role refusal has its full text checked; the other case is matched by prefix.
    EXPECT_TRUE(A().logged(QStringLiteral("[WORKSPACE_PROVIDER] Erreur changement de rôle: Exception: ") +
                           A().localisation.tr("ui.workspace_repository.role_proprietaire_non_attribuable")));
}

} // namespace QV_UNIT_ID
} // namespace
