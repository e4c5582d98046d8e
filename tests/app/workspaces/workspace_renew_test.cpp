/*
 * Checks that renewing an invitation leaves a workspace with a single code that works. Tests call
 * regenerateInviteCode as owner or admin, read the invitation and workspace documents back from
 * the store, and let a newcomer try the codes. The later ones set a renewal beside a key rotation
 * or another renewal, where the invitation has to match the key version in force and the
 * workspace's own fields.
 */
#include "workspace_admin_clients.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

class WorkspaceRenew : public quorvantis::testing::WorkspaceAdminClients {
public:
    // A missing timestampValue gives an invalid time, which equals no real one. Two QDateTime
    // values compare as moments, so 14:00 at +02:00 equals a stored 12:00 in UTC.
    static QDateTime timeOf(const nlohmann::json& stored) {
        return QDateTime::fromString(QString::fromStdString(stored.value("timestampValue", "")),
                                     Qt::ISODateWithMs);
    }
    // The one invitation left: the one the workspace names, whose code joins. The code, when it is one of
    // the codes given.
    void expectOneInvitationThatJoins(const std::vector<std::optional<QString>>& codes) {
        const std::vector<QString> left = invitations();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(storedText(workspaceFields(), "inviteCodeHash"), left.front());
        std::optional<QString> current;
        for (const auto& code : codes) {
            // The store holds hashes, not codes, so the surviving code is found by hashing each
            // candidate. Empty candidates, from a renewal that failed, are skipped.
            if (code && ws::hashInviteCode(*code) == left.front()) {
                current = code;
            }
        }
        ASSERT_TRUE(current.has_value());
        // Joining adds the newcomer to the workspace, so callers make this check their last step.
        EXPECT_EQ(awaitTask(newcomer().notifier().joinWorkspace(*current)), workspaceId);
    }
};

TEST_F(WorkspaceRenew, TheOldCodeStopsAndTheNewOneJoinsUntilItsExpiry) {
    makeTrio();
    // Two hours ahead of UTC: the entry gives the same moment in UTC.
    const QDateTime past(QDate(2026, 1, 8), QTime(14, 0), Qt::OffsetFromUTC, 7200);
    // A past expiry is accepted on renewal and counts only on joining, which gives the test an
    // expired code without waiting.
    const std::optional<QString> expired = awaitTask(A().notifier().regenerateInviteCode(past));
    ASSERT_TRUE(expired.has_value());
    EXPECT_TRUE(kCodeShape.match(*expired).hasMatch());
    EXPECT_EQ(invitations(), std::vector<QString>{ws::hashInviteCode(*expired)});
    const nlohmann::json invite = *stored("workspaceInvites/" + ws::hashInviteCode(*expired));
    EXPECT_EQ(timeOf(invite["expiry"]), past);
    EXPECT_EQ(invite["createdBy"], text(A().uid));
    EXPECT_EQ(storedInteger(invite, "wmkVersion"), 1);
    EXPECT_EQ(timeOf(workspaceFields()["inviteCodeExpiry"]), past);
    EXPECT_EQ(storedText(workspaceFields(), "inviteJoinHash"), ws::computeInviteJoinHash(*expired));
    bool logged = false;
    for (const ws::WorkspaceAuditEvent& event : auditEventsUnder(*A().state().workspaceKey)) {
        if (event.type == ws::WorkspaceAuditEventType::inviteCodeGenerated) {
            EXPECT_EQ(event.param("expiry"), QStringLiteral("2026-01-08T12:00:00.000Z"));
            logged = true;
        }
    }
    EXPECT_TRUE(logged);
    EXPECT_TRUE(A().logged("[WORKSPACE] Nouveau code d'invitation généré pour " + workspaceId));

    // The first code's invitation is gone, so it fails as invalid; the expired one is still stored
    // and fails with a message of its own.
    EXPECT_EQ(awaitTask(newcomer().notifier().joinWorkspace(firstCode)), std::nullopt);
    EXPECT_TRUE(newcomer().sawError(QStringLiteral("Exception: Code d'invitation invalide ou expiré")));
    EXPECT_EQ(awaitTask(newcomer().notifier().joinWorkspace(*expired)), std::nullopt);
    EXPECT_TRUE(newcomer().sawError(QStringLiteral("Exception: Ce code d'invitation a expiré")));

    const std::optional<QString> fresh =
        awaitTask(A().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7)));
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(invitations(), std::vector<QString>{ws::hashInviteCode(*fresh)});
    EXPECT_EQ(awaitTask(newcomer().notifier().joinWorkspace(*fresh)), workspaceId);
}

TEST_F(WorkspaceRenew, AnAdminBehindCatchesUpSoTheNewcomerReadsCurrentItems) {
    makeTrio();
    // B takes up the key of version 1 here, before the rotation, and so is one version behind when
    // the renewal is asked for.
    select(B());
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    const QByteArray key2 = *A().state().workspaceKey;
    putBundle('2', QStringLiteral("Après"), key2, 2);

    const std::optional<QString> code =
        awaitTask(B().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7)));
    ASSERT_TRUE(code.has_value());
    // The invitation must hand out version 2: one made from B's old key would give the newcomer a
    // key that cannot open what was sealed under key2.
    EXPECT_EQ(storedInteger(*stored("workspaceInvites/" + ws::hashInviteCode(*code)), "wmkVersion"), 2);
    EXPECT_EQ(B().state().workspaceKey, key2);
    EXPECT_EQ(heldKeyOf("B"), key2);
    EXPECT_EQ(titlesOf(B(), 1), std::set<QString>{QStringLiteral("Après")});

    ASSERT_EQ(awaitTask(newcomer().notifier().joinWorkspace(*code)), workspaceId);
    select(newcomer());
    EXPECT_EQ(newcomer().state().workspaceKey, key2);
    EXPECT_EQ(titlesOf(newcomer(), 1), std::set<QString>{QStringLiteral("Après")});
}

TEST_F(WorkspaceRenew, TwoRenewalsAtOnceLeaveOneInvitation) {
    makeTrio();
    select(B());
    // Both tasks are created before either is awaited, so that they can overlap. Either may lose,
    // hence the check for at least one code.
    auto byOwner = A().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7));
    auto byAdmin = B().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7));
    const std::optional<QString> ownerCode = awaitTask(std::move(byOwner));
    const std::optional<QString> adminCode = awaitTask(std::move(byAdmin));
    EXPECT_TRUE(ownerCode || adminCode);
    expectOneInvitationThatJoins({ownerCode, adminCode});
}

TEST_F(WorkspaceRenew, ARenewalAgainstARevocationLeavesNoOrphan) {
    makeTrio();
    select(B());
    auto revocation = A().notifier().revokeMember(C().uid);
    auto renewal = B().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7));
    const bool revoked = awaitTask(std::move(revocation));
    std::optional<QString> code = awaitTask(std::move(renewal));
    // Three outcomes are allowed: both succeed, or either one alone. When the revocation comes
    // last it has removed the invitation the renewal made, and none is left.
    EXPECT_TRUE(revoked || code);
    EXPECT_LE(invitations().size(), 1u);
    if (revoked && invitations().empty()) {
        // The revocation withdrew the invitation; the admin's next renewal gives the workspace one again.
        code = awaitTask(B().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7)));
    }
    expectOneInvitationThatJoins({code, firstCode});
}

// Whether B's list has dropped the workspace yet (then nothing is selected) or not (then the store refuses
// the renewal), nothing is renewed.
TEST_F(WorkspaceRenew, ARevokedAdminRenewsNothing) {
    makeTrio();
    select(B());
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(B().uid)));
    // Taken after the revocation, which itself changes the workspace and withdraws the first
    // invitation, so that only the refused renewal is measured.
    const nlohmann::json workspace = workspaceFields();
    EXPECT_EQ(awaitTask(B().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7))),
              std::nullopt);
    EXPECT_TRUE(invitations().empty());
    EXPECT_EQ(workspaceFields(), workspace);
}

} // namespace QV_UNIT_ID
} // namespace
