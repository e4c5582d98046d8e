/*
 * Checks what creating a workspace leaves behind: the stored documents, the owner's list, the
 * console and the returned invite code. The tests create through the notifier of a real client,
 * then read the backend's store directly, so the client's own reading code cannot hide a wrong
 * write. One test opens the encrypted fields with separate Python code, and the last two cover
 * creations that fail altogether or only in their audit entry. The invite code leads to everything
 * else: its hash names the invite, which holds the workspace id.
 */
#include "../../support/python_runner.h"
#include "../../support/qt_printers.h"
#include "session_providers.h"
#include "settings/app_settings.h"
#include "workspace_clients.h"
#include "workspaces/workspace_ids.h"
#include "workspaces/workspace_providers.h"
#include "workspaces/workspace_repository.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

class WorkspaceCreate : public quorvantis::testing::WorkspaceClients {
protected:
    // at() throws on a missing field or one of another type, so such a document fails the test
    // instead of comparing as empty text.
    QString fieldText(const nlohmann::json& fields, const char* key) {
        return QString::fromStdString(fields.at(key).at("stringValue").get<std::string>());
    }
};

TEST_F(WorkspaceCreate, WritesTheWorkspaceItsOwnerAndItsInvite) {
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addDays(7);
    const QString code = create(A(), QStringLiteral("Cabinet Martin"), QStringLiteral("Dossiers"), expiry);
    ASSERT_TRUE(kCodeShape.match(code).hasMatch()) << code.toStdString();
    const QString id = workspaceOfCode(code);
    ASSERT_TRUE(ws::WorkspaceIds::isUuidV4(id)) << id.toStdString();

    const nlohmann::json workspace = *stored("workspaces/" + id);
    EXPECT_EQ(fieldText(workspace, "ownerId"), A().uid);
    // Two different hashes of one code are stored: this one is also the name of the invite
    // document, the next one is the join hash.
    EXPECT_EQ(fieldText(workspace, "inviteCodeHash"), ws::hashInviteCode(code));
    EXPECT_EQ(fieldText(workspace, "inviteJoinHash"), ws::computeInviteJoinHash(code));
    EXPECT_TRUE(workspace.contains("encryptedDescription"));
    // integer() gives {"integerValue": "1"}, the number as text as the store keeps it, so a bare 1
    // would not compare equal.
    EXPECT_EQ(workspace["wmkVersion"], integer(1));
    EXPECT_EQ(workspace["memberCount"], integer(1));
    EXPECT_EQ(workspace["bundleCount"], integer(0));

    const nlohmann::json owner = *stored("workspaces/" + id + "/members/" + A().uid);
    EXPECT_EQ(fieldText(owner, "role"), "OWNER");
    EXPECT_EQ(fieldText(owner, "uid"), A().uid);
    EXPECT_EQ(fieldText(owner, "email"), "a@example.org");
    EXPECT_EQ(owner["wmkVersion"], integer(1));
    EXPECT_EQ(owner["isApproved"], nlohmann::json({{"booleanValue", true}}));

    const nlohmann::json invite = *stored("workspaceInvites/" + ws::hashInviteCode(code));
    EXPECT_EQ(fieldText(invite, "workspaceId"), id);
    EXPECT_EQ(fieldText(invite, "createdBy"), A().uid);
    // The invite repeats the workspace's expiry and wrapped key. Comparing the stored JSON of both
    // catches a wrap made twice, since the two copies must be identical and not merely open to the
    // same key.
    EXPECT_EQ(invite["expiry"], workspace["inviteCodeExpiry"]);
    EXPECT_EQ(invite["transportEncryptedWmk"], workspace["transportEncryptedWmk"]);
    EXPECT_EQ(invite["wmkVersion"], integer(1));

    // The owner's list shows it by name; the clear name never reached the console.
    const auto listed = awaitListed(A(), id);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->decryptedName, QStringLiteral("Cabinet Martin"));
    EXPECT_EQ(listed->decryptedDescription, QStringLiteral("Dossiers"));
    EXPECT_TRUE(A().logged("[WORKSPACE] Workspace créé avec ID: " + id));
    EXPECT_TRUE(A().logged("[WORKSPACE_PROVIDER] Workspace créé: " + id));
    for (const QString& line : A().console) {
        EXPECT_FALSE(line.contains(QStringLiteral("Cabinet Martin"))) << line.toStdString();
    }
}

TEST_F(WorkspaceCreate, AnEmptyDescriptionIsNone) {
    for (const std::optional<QString>& description :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        // Neither a missing description nor a null string may leave the field behind, not even as
        // an encrypted empty text.
        const QString id = workspaceOfCode(create(A(), QStringLiteral("Sans description"), description));
        ASSERT_FALSE(id.isEmpty());
        EXPECT_FALSE(stored("workspaces/" + id)->contains("encryptedDescription"));
    }
}

// An independent reading: Python derives the member key and the transport key, opens both wraps to one key,
// which opens the name and the creation's audit action.
TEST_F(WorkspaceCreate, PythonOpensEveryWrapToOneKey) {
    const auto python = PythonRunner::find({QStringLiteral("argon2"), QStringLiteral("cryptography")});
    ASSERT_TRUE(python.has_value()) << "python3 with argon2 and cryptography is needed (scripts/setup)";
    const QString code = create(A(), QStringLiteral("Étude Léa & Associés"));
    const QString id = workspaceOfCode(code);
    const nlohmann::json workspace = *stored("workspaces/" + id);
    const nlohmann::json owner = *stored("workspaces/" + id + "/members/" + A().uid);
    const auto entries = documentsIn("workspaces/" + id + "/auditLog");
    // Creation writes exactly one audit entry, and entries[0] below relies on it.
    ASSERT_EQ(entries.size(), 1u);

    // Stored texts are base64 of a 12-byte nonce, a 16-byte tag and the ciphertext, while AESGCM
    // wants the tag last, hence raw[28:] + raw[12:28]. A wrap holds the key as base64 text: 32
    // bytes become 44 characters, so 72 bytes in all, of which 44 + 16 go to decrypt. The code
    // loses its dashes before derivation, so ABCD-EFGH-JKLM-NPQR enters as ABCDEFGHJKLMNPQR.
    const QString script = QStringLiteral(R"(
import base64, hashlib, json, sys
from argon2.low_level import hash_secret_raw, Type
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
phrase, code, wid, salt_constant, member_wrap, transport_wrap, name, action = sys.argv[1:9]
def open_(text, key):
    raw = base64.b64decode(text)
    return AESGCM(key).decrypt(raw[:12], raw[28:] + raw[12:28], None)
salt = bytes(i ^ int(salt_constant) for i in range(16))
member_key = hash_secret_raw(phrase.strip().lower().encode(), salt, time_cost=3, memory_cost=4096,
                             parallelism=1, hash_len=32, type=Type.ID, version=19)
normal = code.replace('-', '').upper().encode()
transport_key = hashlib.pbkdf2_hmac('sha256', normal, b'mirelda-cabinet-passage-kelvon-' + wid.encode(), 100000, 32)
k1 = base64.b64decode(open_(member_wrap, member_key))
k2 = base64.b64decode(open_(transport_wrap, transport_key))
assert k1 == k2 and len(k1) == 32
print(json.dumps({'name': open_(name, k1).decode(), 'action': json.loads(open_(action, k1))}))
)");
    // The eight arguments must keep the order in which the script unpacks sys.argv[1:9].
    const auto result = python->run(
        script,
        {kPhrases.at("A"), code, id, QString::number(quorvantis::framework::settings::kMemberKeySaltConstant),
         fieldText(owner, "encryptedWmk"), fieldText(workspace, "transportEncryptedWmk"),
         fieldText(workspace, "encryptedName"),
         QString::fromStdString(entries[0]["fields"]["encryptedAction"]["stringValue"].get<std::string>())});
    // A failed assert or decryption in the script ends it with a nonzero exit code, and its error
    // output is shown here.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const nlohmann::json opened = nlohmann::json::parse(result.out.toStdString());
    EXPECT_EQ(opened["name"], "Étude Léa & Associés");
    EXPECT_EQ(opened["action"]["type"], "workspaceCreated");
    EXPECT_EQ(opened["action"]["params"]["name"], "Étude Léa & Associés");
}

TEST_F(WorkspaceCreate, FailuresWriteNothingAndKeepTheirMessage) {
    const struct Case {
        const char* name;
        // Runs after the client has started and has a phrase, so each row takes away or breaks
        // just one thing.
        std::function<void(WorkspaceCreate&, WorkspaceClient&)> prepare;
        QString error;
    } cases[] = {
        {"no phrase",
         [](WorkspaceCreate&, WorkspaceClient& client) {
             awaitTask(client.box->deleteBoxKey(QStringLiteral("user_mnemonic")));
         },
         QStringLiteral("Exception: Phrase de récupération non configurée")},
        {"signed out",
         [](WorkspaceCreate&, WorkspaceClient& client) {
             awaitTask(client.auth.signOut());
             // Signing out reaches the scope a little later. The pointer is null while no value is
             // there; a value holding no user is the signed-out state. Creating before that could
             // still find the old account.
             waitUntil([&] {
                 const auto* user = client.scope->read(quorvantis::auth::authStateProvider).valueOrNull();
                 return user != nullptr && !user->has_value();
             });
         },
         QStringLiteral("Exception: Utilisateur non connecté")},
        {"a refused batch",
         [](WorkspaceCreate& test, WorkspaceClient&) {
             // Refuses the commit that carries the batch. Nothing in the loop clears the fault, so
             // a row added after this one could meet it too.
             test.addFault({{"path", test.documentsPath() + ":commit"}, {"status", 403}});
         },
         QStringLiteral("Exception: permission-denied")},
    };
    int index = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets a new account, owner1 to owner3. Those names have no entry in kPhrases, so
        // the phrase is set here, before prepare() may delete it again.
        WorkspaceClient& owner = client("owner" + std::to_string(++index));
        owner.setPhrase(kPhrases.at("C"));
        row.prepare(*this, owner);
        const auto code = awaitTask(owner.notifier().createWorkspace(
            QStringLiteral("Refusé"), std::nullopt, QDateTime::currentDateTimeUtc().addDays(1)));
        EXPECT_EQ(code, std::nullopt);
        // Searches all published states, and by prefix, because the message may go on after the
        // part given in the row; sawError() would need the full text.
        EXPECT_TRUE(std::any_of(owner.seen.begin(), owner.seen.end(), [&](const ws::WorkspaceState& state) {
            return state.error.value_or(QString()).startsWith(row.error);
        }));
        EXPECT_TRUE(owner.loggedStartingWith(
            QStringLiteral("[WORKSPACE_PROVIDER] Erreur création workspace: Exception: ")));
        // The rows share one backend, so leftovers of an earlier row would show here as well.
        // Members are searched across all parents, since a member could have been written under a
        // workspace that has no document of its own.
        EXPECT_TRUE(documentsIn(QStringLiteral("workspaceInvites")).empty());
        EXPECT_TRUE(documentsIn(QStringLiteral("workspaces")).empty());
        EXPECT_TRUE(documentsIn(QStringLiteral("members"), true).empty());
    }
}

// The audit entry's write fails after the batch: the workspace stands and the code comes back.
TEST_F(WorkspaceCreate, ARefusedAuditWriteStillGivesTheCode) {
    WorkspaceClient& owner = A();
    int ids = 0;
    // The workspace gets a good id, the audit entry one that no document may have.
    auto repository = owner.repositoryWith(
        [&ids] {
            // Depends on the workspace id being the first one drawn. If creation asked for another
            // id before it, the workspace would get the unusable one.
            return ++ids == 1 ? ws::WorkspaceRepository::newUuidV4() : QStringLiteral("entry/../elsewhere");
        },
        QDateTime::currentDateTimeUtc);
    // Overrides are taken in when the scope is built, so swapping the repository needs a restart.
    // The sign-in and the phrase live outside the scope and survive it.
    owner.stop();
    owner.start({ws::workspaceRepositoryProvider.overrideWithValue(repository)});
    const QString code = create(owner);
    EXPECT_TRUE(kCodeShape.match(code).hasMatch());
    const QString id = workspaceOfCode(code);
    EXPECT_TRUE(stored("workspaces/" + id).has_value());
    // Shows that the audit write really failed; without this the test would also pass if the odd
    // id had been accepted.
    EXPECT_TRUE(documentsIn("workspaces/" + id + "/auditLog").empty());
    EXPECT_EQ(owner.state().error, std::nullopt);
}

} // namespace QV_UNIT_ID
} // namespace
