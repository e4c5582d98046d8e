/*
 * Follows a revocation through what it changes: the workspace key is replaced, the member removed
 * and the invitation withdrawn. A rotation document holds the new key wrapped under the old and
 * the old wrapped under the new, so a member with the old key can move forward and a newcomer with
 * the new one can walk back to earlier items. Tests check the stored fields, the key ring, the
 * audit log and the titles each client can read, then the refusals and two revocations started
 * together.
 */
#include "workspace_admin_clients.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

class WorkspaceRevoke : public quorvantis::testing::WorkspaceAdminClients {
public:
    // Python opens the rotation's two wraps: the new key under the old one, and the old key under the new
    // one. Gives both keys it found, in that order.
    std::pair<QByteArray, QByteArray> openLinks(const QByteArray& previousKey,
                                                const nlohmann::json& rotation) {
        const auto python = PythonRunner::find({QStringLiteral("cryptography")});
        EXPECT_TRUE(python.has_value());
        // The wrapped blob holds 12 bytes of nonce, 16 of tag and then the ciphertext, while
        // AESGCM.decrypt wants the tag after the ciphertext, hence the reordering. The plaintext
        // is the key in base64: a 32-byte key gives 44 characters, so 12 + 16 + 44 = 72 bytes in
        // all. The second wrap is opened with the key just found, not with one passed in.
        const QString script = QStringLiteral(R"(
import base64, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
def unwrap(wrapped, key):
    raw = base64.b64decode(wrapped)
    return base64.b64decode(AESGCM(key).decrypt(raw[:12], raw[28:] + raw[12:28], None))
new = unwrap(sys.argv[2], base64.b64decode(sys.argv[1]))
print(base64.b64encode(new).decode())
print(base64.b64encode(unwrap(sys.argv[3], new)).decode())
)");
        const auto result = python->run(script, {QString::fromLatin1(previousKey.toBase64()),
                                                 *storedText(rotation, "encryptedWmk"),
                                                 *storedText(rotation, "previousEncryptedWmk")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QList<QByteArray> lines = result.out.trimmed().split('\n');
        EXPECT_EQ(lines.size(), 2);
        return {QByteArray::fromBase64(lines.value(0)), QByteArray::fromBase64(lines.value(1))};
    }
};

TEST_F(WorkspaceRevoke, RotatesFromAnAbsentVersionToVersionTwoAndWithdrawsTheInvitation) {
    makeTrio();
    // Copied now, because the revocation replaces the key in A's state.
    const QByteArray key1 = *A().state().workspaceKey;
    nlohmann::json fields = workspaceFields();
    // A workspace without the field counts as version 1, so the rotation has to be written as 1 to
    // 2, under the id 2.
    fields.erase("wmkVersion");
    putDocument("workspaces/" + workspaceId, fields);

    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));

    const nlohmann::json rotation = *stored("workspaces/" + workspaceId + "/rotations/2");
    EXPECT_EQ(storedInteger(rotation, "fromVersion"), 1);
    EXPECT_EQ(storedInteger(rotation, "toVersion"), 2);
    const auto [key2, back] = openLinks(key1, rotation);
    EXPECT_EQ(key2.size(), 32);
    // Getting key1 back proves the link that a later joiner depends on to read older items.
    EXPECT_EQ(back, key1);
    EXPECT_EQ(A().state().workspaceKey, key2);
    // The ring keeps the old key beside the new one, since items of version 1 are still sealed
    // under it.
    EXPECT_EQ(A().notifier().keyRing()->keyOf(1), key1);

    const nlohmann::json after = workspaceFields();
    EXPECT_EQ(storedInteger(after, "wmkVersion"), 2);
    EXPECT_EQ(storedInteger(after, "memberCount"), 2);
    for (const char* field :
         {"inviteCodeHash", "inviteJoinHash", "inviteCodeExpiry", "transportEncryptedWmk"}) {
        // The fields stay in the document as explicit nulls; they are not deleted.
        EXPECT_TRUE(after[field].contains("nullValue")) << field;
    }
    // The name and description are encrypted again under key2; left under key1, they could not be
    // opened directly with the new key.
    EXPECT_EQ(awaitTask(cipher.decryptWorkspaceString(*storedText(after, "encryptedName"), key2)),
              QStringLiteral("Cabinet Martin"));
    EXPECT_EQ(awaitTask(cipher.decryptWorkspaceString(*storedText(after, "encryptedDescription"), key2)),
              QStringLiteral("Dossiers partagés"));
    EXPECT_EQ(heldKeyOf("A"), key2);
    EXPECT_EQ(storedInteger(*stored("workspaces/" + workspaceId + "/members/" + A().uid), "wmkVersion"), 2);
    EXPECT_FALSE(stored("workspaces/" + workspaceId + "/members/" + C().uid).has_value());
    EXPECT_TRUE(invitations().empty());
    // The first code stops working along with the withdrawn invitation.
    EXPECT_EQ(awaitTask(newcomer().notifier().joinWorkspace(firstCode)), std::nullopt);

    const auto events = auditEventsUnder(key2);
    // Only the revocation's own entry comes back under key2. Its versions are logged as text, not
    // numbers.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ws::WorkspaceAuditEventType::memberRevoked);
    EXPECT_EQ(events[0].params,
              (ws::WorkspaceAuditEvent::Parameters{{QStringLiteral("member"), C().uid},
                                                   {QStringLiteral("from"), QStringLiteral("1")},
                                                   {QStringLiteral("to"), QStringLiteral("2")}}));
    EXPECT_TRUE(A().logged("[WORKSPACE] Membre " + C().uid + " révoqué. WMK pivotée de v1 à v2."));
    // The restarted subscriptions read the new entry under the new key.
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto rows = A().state().auditRows;
            return !rows.empty() && rows.front().isDecrypted && rows.front().text.contains("memberRevoked");
        },
        kWithinPolls));

    // C loses the workspace; B takes the new key up when it next selects it.
    EXPECT_TRUE(waitUntil([&] { return !C().listed(workspaceId).has_value(); }, kWithinPolls));
    // Selected on purpose after the list has dropped it: the refusal must also leave C without a
    // key.
    awaitTask(C().notifier().selectWorkspace(workspaceId));
    EXPECT_EQ(C().state().workspaceKey, std::nullopt);
    EXPECT_TRUE(C().sawError(QStringLiteral("Vous n'êtes pas membre de ce workspace")));
    select(B());
    EXPECT_EQ(B().state().workspaceKey, key2);
    EXPECT_EQ(heldKeyOf("B"), key2);
}

TEST_F(WorkspaceRevoke, AProofSharedBeforeReadsForEveryMemberAndANewcomer) {
    makeTrio();
    putBundle('1', QStringLiteral("Avant"), *A().state().workspaceKey, 1);
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    putBundle('2', QStringLiteral("Après"), *A().state().workspaceKey, 2);
    const std::optional<QString> code =
        awaitTask(A().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7)));
    ASSERT_TRUE(code.has_value());
    ASSERT_EQ(awaitTask(newcomer().notifier().joinWorkspace(*code)), workspaceId);
    // The newcomer's own copy is of version 2. To open Avant, sealed under version 1, the walk
    // goes through previousEncryptedWmk of rotation 2, which the version 2 key unwraps.
    EXPECT_EQ(
        storedInteger(*stored("workspaces/" + workspaceId + "/members/" + newcomer().uid), "wmkVersion"), 2);

    const std::set<QString> both{QStringLiteral("Avant"), QStringLiteral("Après")};
    EXPECT_EQ(titlesOf(A(), 2), both);
    select(B());
    EXPECT_EQ(titlesOf(B(), 2), both);
    select(newcomer());
    EXPECT_EQ(titlesOf(newcomer(), 2), both);
}

// A rotation written without the link back (by an older client) ends the walk: what came before stays
// closed to those who joined after it, and the selection stands.
TEST_F(WorkspaceRevoke, ARotationWithoutItsLinkEndsTheWalkBack) {
    makeTrio();
    putBundle('1', QStringLiteral("Avant"), *A().state().workspaceKey, 1);
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    putBundle('2', QStringLiteral("Après"), *A().state().workspaceKey, 2);
    nlohmann::json rotation = *stored("workspaces/" + workspaceId + "/rotations/2");
    rotation.erase("previousEncryptedWmk");
    putDocument("workspaces/" + workspaceId + "/rotations/2", rotation);
    const auto code =
        awaitTask(A().notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7)));
    ASSERT_TRUE(code.has_value());
    ASSERT_EQ(awaitTask(newcomer().notifier().joinWorkspace(*code)), workspaceId);
    select(newcomer());
    EXPECT_FALSE(newcomer().notifier().keyRing()->contains(1));
    EXPECT_EQ(titlesOf(newcomer(), 1), std::set<QString>{QStringLiteral("Après")});
    // Both bundles are still listed; the one from version 1 just stays without a readable title.
    EXPECT_EQ(newcomer().state().bundles.size(), 2u);
}

TEST_F(WorkspaceRevoke, TwoInARowReachVersionThree) {
    makeTrio();
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    const QByteArray key2 = *A().state().workspaceKey;
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(B().uid)));
    const nlohmann::json rotation = *stored("workspaces/" + workspaceId + "/rotations/3");
    EXPECT_EQ(storedInteger(rotation, "fromVersion"), 2);
    // Rotation 3 is wrapped under key2 and not under the first key, so the chain opens one version
    // at a time.
    EXPECT_EQ(awaitTask(cipher.unwrapWorkspaceKey(*storedText(rotation, "encryptedWmk"), key2)),
              *A().state().workspaceKey);
    EXPECT_EQ(storedInteger(workspaceFields(), "wmkVersion"), 3);
    EXPECT_EQ(storedInteger(workspaceFields(), "memberCount"), 1);
    EXPECT_EQ(A().notifier().keyRing()->newestVersion(), 3);
}

TEST_F(WorkspaceRevoke, WithoutAPhraseOrWithAStaleKeyNothingIsWritten) {
    makeTrio();
    // A second client of the same account, selected before any rotation, so that it can revoke C
    // later while A keeps the older key.
    WorkspaceClient& otherA = secondClientOf("A");
    select(otherA);
    // The cases run in order on one workspace: the first deletes the stored phrase, so the second
    // has to put it back before it can test the stale key alone.
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* refusal;
    } cases[] = {
        {"no phrase", [&] { awaitTask(A().box->deleteBoxKey(QStringLiteral("user_mnemonic"))); },
         "ui.workspace_provider.seed_phrase_non_configuree"},
        // The other client rotated since this one selected the workspace, and the name, empty, opens
        // under any key (the description, absent, is not tried).
        {"stale key",
         [&] {
             A().setPhrase(kPhrases.at("A"));
             ASSERT_TRUE(awaitTask(otherA.notifier().revokeMember(C().uid)));
             nlohmann::json fields = workspaceFields();
             fields["encryptedName"] = text(QString());
             fields.erase("encryptedDescription");
             putDocument("workspaces/" + workspaceId, fields);
         },
         "ui.workspace_repository.cle_du_workspace_perimee"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Taken after prepare(), because the stale key case itself rotates the key and rewrites
        // the workspace; only the refused revocation may be measured.
        const nlohmann::json workspace = workspaceFields();
        const auto members = documentsIn("workspaces/" + workspaceId + "/members").size();
        const auto rotations = documentsIn("workspaces/" + workspaceId + "/rotations").size();
        const QByteArray held = *A().state().workspaceKey;
        EXPECT_FALSE(awaitTask(A().notifier().revokeMember(B().uid)));
        EXPECT_EQ(workspaceFields(), workspace);
        EXPECT_EQ(documentsIn("workspaces/" + workspaceId + "/members").size(), members);
        EXPECT_EQ(documentsIn("workspaces/" + workspaceId + "/rotations").size(), rotations);
        EXPECT_EQ(A().state().workspaceKey, held);
        EXPECT_TRUE(
            A().loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur révocation membre: ")));
    }
}

// Adds nothing to its base; it only gives the concurrent test a suite name of its own.
class WorkspaceRevokeConcurrency : public WorkspaceRevoke {};

TEST_F(WorkspaceRevokeConcurrency, OfTwoRevocationsFromOneVersionOnlyOneCommits) {
    makeTrio();
    putBundle('1', QStringLiteral("Avant"), *A().state().workspaceKey, 1);
    WorkspaceClient& otherA = secondClientOf("A");
    select(otherA);
    // Both start from version 1 and would lead to version 2. They remove different members, so who
    // is left depends on which one won.
    auto first = A().notifier().revokeMember(C().uid);
    auto second = otherA.notifier().revokeMember(B().uid);
    const bool firstWon = awaitTask(std::move(first));
    const bool secondWon = awaitTask(std::move(second));
    ASSERT_NE(firstWon, secondWon);
    EXPECT_EQ(documentsIn("workspaces/" + workspaceId + "/rotations").size(), 1u);
    EXPECT_EQ(storedInteger(workspaceFields(), "wmkVersion"), 2);
    EXPECT_EQ(storedInteger(workspaceFields(), "memberCount"), 2);

    // Everyone still in opens every item, the proof of version 1 and one shared under the new key.
    WorkspaceClient& winner = firstWon ? A() : otherA;
    putBundle('2', QStringLiteral("Après"), *winner.state().workspaceKey, 2);
    // The first call revokes C and leaves B, the second does the reverse.
    WorkspaceClient& remaining = firstWon ? B() : C();
    const std::set<QString> both{QStringLiteral("Avant"), QStringLiteral("Après")};
    // The client that lost may still hold the version 1 key; selecting again lets it take up
    // version 2 before the titles are compared.
    for (WorkspaceClient* member : {&A(), &otherA, &remaining}) {
        select(*member);
        EXPECT_EQ(titlesOf(*member, 2), both) << member->uid.toStdString();
    }
}

} // namespace QV_UNIT_ID
} // namespace
