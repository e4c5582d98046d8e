/*
 * Checks who may download an archive from another account's vault over HTTP. SetUp puts two
 * archives in A's vault and shares the proof of one into the workspace; each test then changes a
 * membership or the share and looks at the status of a new download. A refusal is expected as 404,
 * the same answer for a stranger, a revoked member and a proof that is not shared.
 */
#include "workspace_admin_clients.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

const QString kSharedHash = QString(64, QLatin1Char('c'));
const QString kUnsharedHash = QString(64, QLatin1Char('d'));
const std::string kArchiveOfA = "QXJjaGl2ZSBkZSBB";

// A's workspace with B (admin) and C (member), A's proof kSharedHash shared into it; A's vault keeps
// that archive and another one it never shared.
class SharedVaultDownload : public quorvantis::testing::WorkspaceAdminClients {
public:
    // makeTrio comes first because it fills workspaceId, which the share needs, and creates the
    // accounts whose uid the vault is keyed by.
    void SetUp() override {
        makeTrio();
        auto& vault = backend.server->anchoring().vault();
        vault.keep(A().uid.toStdString(), kSharedHash.toStdString(), kArchiveOfA);
        // The same content is kept under both fingerprints, so only the sharing can explain a
        // different answer.
        vault.keep(A().uid.toStdString(), kUnsharedHash.toStdString(), kArchiveOfA);
        ws::WorkspaceNotifier::ProofShare share;
        share.fileHash = kSharedHash;
        share.title = QStringLiteral("Contrat");
        share.filePassword = QStringLiteral("mot-de-passe");
        share.workspaceId = workspaceId;
        ASSERT_TRUE(awaitTask(A().notifier().shareProofToWorkspace(share)));
    }
    // The status and body of the client's vault download of the fingerprint.
    std::pair<int, std::string> download(WorkspaceClient& client, const QString& fingerprint) {
        const QString token = quorvantis::testing::runTask(client.auth.idToken());
        const auto reply = backend.client->Get(("/vault/download/" + fingerprint).toStdString().c_str(),
                                               {{"Authorization", "Bearer " + token.toStdString()}});
        // Status 0 stands for no reply at all, so a lost connection cannot pass for the expected
        // 404.
        return reply ? std::pair(reply->status, reply->body) : std::pair(0, std::string());
    }
    // The whole body is compared as text, so a space or a further field in the reply would fail
    // the test.
    static std::string archiveReply() { return R"({"fileBytesB64":")" + kArchiveOfA + R"("})"; }
};

TEST_F(SharedVaultDownload, ACurrentMemberReadsTheAuthorsArchiveOfASharedProofOnly) {
    // B and C keep nothing in their own vaults here; a 200 for them means the archive came from
    // A's.
    EXPECT_EQ(download(A(), kSharedHash), std::pair(200, archiveReply()));
    EXPECT_EQ(download(B(), kSharedHash), std::pair(200, archiveReply()));
    EXPECT_EQ(download(C(), kSharedHash), std::pair(200, archiveReply()));
    // Not shared: the archive stays A's own.
    EXPECT_EQ(download(B(), kUnsharedHash).first, 404);
    // Another account that belongs to no workspace of A.
    EXPECT_EQ(download(newcomer(), kSharedHash).first, 404);
}

TEST_F(SharedVaultDownload, ARevokedMemberOrAProofNoLongerSharedGetsNothing) {
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    EXPECT_EQ(download(C(), kSharedHash).first, 404);
    EXPECT_EQ(download(B(), kSharedHash).first, 200);

    // Removing the bundle document ends the share for B, while A still reads the archive as the
    // owner of the vault.
    removeDocument("workspaces/" + workspaceId + "/bundles/" + kSharedHash);
    EXPECT_EQ(download(B(), kSharedHash).first, 404);
    EXPECT_EQ(download(A(), kSharedHash).first, 200);
}

TEST_F(SharedVaultDownload, AnUnapprovedMembershipReadsNothing) {
    // The stored document is copied and written back with one field changed, so the membership
    // still exists and only its approval differs.
    nlohmann::json membership = *stored("workspaces/" + workspaceId + "/members/" + C().uid);
    membership["isApproved"] = {{"booleanValue", false}};
    putDocument("workspaces/" + workspaceId + "/members/" + C().uid, membership);
    EXPECT_EQ(download(C(), kSharedHash).first, 404);
}

} // namespace QV_UNIT_ID
} // namespace
