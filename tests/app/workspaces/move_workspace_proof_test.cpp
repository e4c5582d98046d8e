/*
 * Moves a shared proof between folders on behalf of an admin who isn't its author, then checks the
 * stored bundle and the audit log, both opened in Python rather than by the client alone. SetUp
 * gives each test the same start: one proof at the root, three folders and a copy of the stored
 * bundle in before. A test calls the move and compares the bundle with that copy to see which
 * fields were rewritten and which were kept. State reaches the clients asynchronously, so it has
 * to be awaited before a move.
 */
#include "settings/app_settings.h"
#include "workspace_admin_clients.h"
#include "workspaces/models/workspace_directory_metadata.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

// 64 characters, the length of a SHA-256 digest in hex. It also serves as the document id under
// bundles.
const QString kMovedHash = QString(64, QLatin1Char('e'));

// A's workspace with B (admin) and C; A's proof kMovedHash shared at the root, and the folders
// "Clients" > "Factures" and one sealed under another key. B has it all listed.
class MoveWorkspaceProof : public quorvantis::testing::WorkspaceAdminClients {
public:
    void SetUp() override {
        // Has to come first: the share and the folders below use the workspace id and the
        // workspace key.
        makeTrio();
        ws::WorkspaceNotifier::ProofShare share;
        share.fileHash = kMovedHash;
        share.title = QStringLiteral("Contrat de bail");
        share.filePassword = QStringLiteral("mot-de-passe");
        share.recordMap = {{"fileHash", kMovedHash.toStdString()}};
        share.workspaceId = workspaceId;
        ASSERT_TRUE(awaitTask(A().notifier().shareProofToWorkspace(share)));
        const QByteArray key = *A().state().workspaceKey;
        putFolder(QStringLiteral("3f1c2a4e-8b7d-4e21-9c3a-5d6e7f8a9b01"), std::nullopt,
                  QStringLiteral("Clients"), key);
        // The second argument is the parent's id, which puts "Factures" inside "Clients".
        putFolder(QStringLiteral("7a2b3c4d-5e6f-4a81-b2c3-d4e5f6a7b802"),
                  QStringLiteral("3f1c2a4e-8b7d-4e21-9c3a-5d6e7f8a9b01"), QStringLiteral("Factures"), key);
        // The freshly generated key is kept nowhere, so the folder is listed but its name can't be
        // opened.
        putFolder(QStringLiteral("9e8d7c6b-5a49-4382-a1b0-c9d8e7f6a503"), std::nullopt,
                  QStringLiteral("Secret"), ws::WorkspaceCipher::generateWorkspaceKey());
        select(B());
        ASSERT_TRUE(waitUntil(
            [&] {
                // One copy of the state is tested as a whole. Three directories but only two
                // metadata entries are expected, because the third folder can't be decrypted.
                const ws::WorkspaceState state = B().state();
                return state.bundleMetadata.contains(kMovedHash) && state.directories.size() == 3 &&
                       state.directoryMetadata.size() == 2;
            },
            kWithinPolls));
        // Taken only after the wait, as the reference for what a move changes or leaves alone.
        before = *bundle();
    }
    std::optional<nlohmann::json> bundle() {
        return stored("workspaces/" + workspaceId + "/bundles/" + kMovedHash);
    }
    // The stored proof's metadata as Python opens it.
    nlohmann::json storedMetadata(const QByteArray& key) {
        const QByteArray plain =
            openInPython((*bundle())["encryptedMetadata"]["stringValue"].get<std::string>(), key);
        // With exceptions turned off, text that isn't JSON gives a discarded value instead of
        // throwing here.
        return nlohmann::json::parse(plain.toStdString(), nullptr, false);
    }
    // The bundleMoved actions of the audit log as Python opens them, in no order.
    std::vector<QByteArray> movedActions(const QByteArray& key) {
        std::vector<QByteArray> actions;
        for (const nlohmann::json& entry : documentsIn("workspaces/" + workspaceId + "/auditLog")) {
            QString failure;
            const std::string sealed = entry["fields"]["encryptedAction"]["stringValue"].get<std::string>();
            // The client's cipher merely picks out the matching entries; the bytes handed back are
            // opened again in Python. An entry that doesn't open under this key is passed over,
            // not reported as an error.
            const auto plain = ws::WorkspaceCipher::openQuietly(QString::fromStdString(sealed), key, failure);
            if (plain && plain->contains(QLatin1String("bundleMoved"))) {
                actions.push_back(openInPython(sealed, key));
            }
        }
        return actions;
    }
    // std::nullopt as the target means the root.
    bool move(std::optional<QString> target) {
        return awaitTask(B().notifier().moveWorkspaceProof(kMovedHash, std::move(target)));
    }

    nlohmann::json before;
};

struct MoveCase {
    const char* name;
    std::optional<QString> target;
    // The directoryId stored afterwards (null JSON for none) and the bundleMoved action.
    nlohmann::json directoryId;
    const char* action;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const MoveCase& row, std::ostream* out) {
    *out << row.name;
}

// Adds the parameter to the plain fixture, so both TEST_P and TEST_F tests start from the same
// SetUp.
class MoveWorkspaceProofTo : public MoveWorkspaceProof, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveWorkspaceProofTo, RewritesTheFolderKeepsTheShareDateAndLogsTheDestination) {
    const MoveCase& row = GetParam();
    ASSERT_TRUE(move(row.target));
    const nlohmann::json after = *bundle();
    const QByteArray key = *B().state().workspaceKey;
    const nlohmann::json metadata = storedMetadata(key);
    // value() supplies null when the key is absent, so a proof at the root matches the null of its
    // row.
    EXPECT_EQ(metadata.value("directoryId", nlohmann::json()), row.directoryId);
    EXPECT_EQ(metadata["title"], "Contrat de bail");
    // The move is made by B(), yet the author recorded inside the sealed metadata and beside it
    // must stay the one who shared the proof.
    EXPECT_EQ(metadata["authorUid"], A().uid.toStdString());
    EXPECT_EQ(after["authorUid"], before["authorUid"]);
    EXPECT_EQ(after["createdAt"], before["createdAt"]);
    EXPECT_EQ(after["wmkVersion"], integer(1));
    EXPECT_NE(after["updatedAt"], before["updatedAt"]);
    // Compared byte for byte, so key order and spacing count. The one-element vector also shows
    // that the move was logged exactly once.
    EXPECT_EQ(movedActions(key), std::vector<QByteArray>{QByteArray(row.action)});
    EXPECT_FALSE(B().loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur déplacement preuve")));
}

// The folder that can't be decrypted is still a valid destination: its id is stored as usual, and
// only the log entry differs, with "unknown" and no folder name.
INSTANTIATE_TEST_SUITE_P(
    Targets, MoveWorkspaceProofTo,
    ::testing::Values(
        MoveCase{
            "a_folder", QStringLiteral("7a2b3c4d-5e6f-4a81-b2c3-d4e5f6a7b802"),
            "7a2b3c4d-5e6f-4a81-b2c3-d4e5f6a7b802",
            R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Contrat de bail","destination":"directory","directory":"Factures"}})"},
        MoveCase{
            "the_root", std::nullopt, nlohmann::json(),
            R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Contrat de bail","destination":"root"}})"},
        MoveCase{
            "an_undecryptable_folder", QStringLiteral("9e8d7c6b-5a49-4382-a1b0-c9d8e7f6a503"),
            "9e8d7c6b-5a49-4382-a1b0-c9d8e7f6a503",
            R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Contrat de bail","destination":"unknown"}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a member reads of the move with nothing of the client: the member key from the recovery phrase
// with Python's Argon2id, the workspace key unwrapped from the member document, then the proof and the log.
TEST_F(MoveWorkspaceProof, AMemberKeyDerivedOutsideTheClientOpensWhatTheMoveWrote) {
    ASSERT_TRUE(move(QStringLiteral("7a2b3c4d-5e6f-4a81-b2c3-d4e5f6a7b802")));
    const auto python =
        quorvantis::testing::PythonRunner::find({QStringLiteral("argon2"), QStringLiteral("cryptography")});
    // A Python without both modules fails the test instead of skipping it.
    ASSERT_TRUE(python.has_value());
    const auto member = stored("workspaces/" + workspaceId + "/members/" + B().uid);
    ASSERT_TRUE(member.has_value());
    // The order matters: the script reads the first four arguments by position and takes
    // everything from the fifth on as audit log entries.
    QStringList arguments = {
        kPhrases.at("B"), QString::number(quorvantis::framework::settings::kMemberKeySaltConstant),
        *storedText(*member, "encryptedWmk"), *storedText(*bundle(), "encryptedMetadata")};
    for (const nlohmann::json& entry : documentsIn("workspaces/" + workspaceId + "/auditLog")) {
        arguments.append(*storedText(entry["fields"], "encryptedAction"));
    }
    // A sealed value is laid out as 12 bytes of nonce, 16 of tag, then the ciphertext, while
    // AESGCM wants the tag last, hence raw[28:] + raw[12:28]. Of 100 bytes, 72 are ciphertext. The
    // unwrapped workspace key is itself base64 text and is decoded once more. An entry that fails
    // to open raises an exception, which the exit code check below picks up.
    const auto result = python->run(QStringLiteral(R"(
import base64, json, sys
from argon2.low_level import Type, hash_secret_raw
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
def unseal(sealed, key):
    raw = base64.b64decode(sealed)
    return AESGCM(key).decrypt(raw[:12], raw[28:] + raw[12:28], None)
phrase, constant, wrapped, metadata = sys.argv[1:5]
salt = bytes(i ^ int(constant) for i in range(16))
member = hash_secret_raw(phrase.strip().lower().encode(), salt, time_cost=3, memory_cost=4096,
                         parallelism=1, hash_len=32, type=Type.ID, version=0x13)
workspace = base64.b64decode(unseal(wrapped, member))
moved = [text for text in (unseal(action, workspace).decode() for action in sys.argv[5:]) if "bundleMoved" in text]
print(json.dumps({"memberKey": member.hex(), "metadata": json.loads(unseal(metadata, workspace)), "moved": moved}))
)"),
                                    arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const nlohmann::json read = nlohmann::json::parse(result.out.toStdString());
    // Compares the two derivations directly, so a mismatch in salt or Argon2id settings is told
    // apart from a fault in the sealed data.
    EXPECT_EQ(read["memberKey"], memberKeyOf("B").toHex().toStdString());
    EXPECT_EQ(read["metadata"]["directoryId"], "7a2b3c4d-5e6f-4a81-b2c3-d4e5f6a7b802");
    EXPECT_EQ(read["metadata"]["title"], "Contrat de bail");
    EXPECT_EQ(
        read["moved"],
        nlohmann::json::array(
            {R"({"qr_audit":1,"type":"bundleMoved","params":{"title":"Contrat de bail","destination":"directory","directory":"Factures"}})"}));
}

TEST_F(MoveWorkspaceProof, AFolderOrAProofGoneFromTheStoreWritesNothing) {
    removeDocument("workspaces/" + workspaceId + "/directories/7a2b3c4d-5e6f-4a81-b2c3-d4e5f6a7b802");
    EXPECT_FALSE(move(QStringLiteral("7a2b3c4d-5e6f-4a81-b2c3-d4e5f6a7b802")));
    // The whole document is compared, updatedAt included, so even a rewrite with the same content
    // would show.
    EXPECT_EQ(*bundle(), before);
    EXPECT_TRUE(B().loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur déplacement preuve: ")));

    removeDocument("workspaces/" + workspaceId + "/bundles/" + kMovedHash);
    EXPECT_FALSE(move(QStringLiteral("3f1c2a4e-8b7d-4e21-9c3a-5d6e7f8a9b01")));
    // The target folder still exists this time, so the missing proof is the cause, and the failed
    // move must not create the document anew.
    EXPECT_FALSE(bundle().has_value());
    EXPECT_TRUE(movedActions(*B().state().workspaceKey).empty());
}

TEST_F(MoveWorkspaceProof, AnUnknownProofOrNoSelectionFails) {
    // This hash is 64 times 'f' where the shared one is 64 times 'e', so no such proof exists in
    // the selected workspace.
    EXPECT_FALSE(awaitTask(B().notifier().moveWorkspaceProof(QString(64, QLatin1Char('f')), std::nullopt)));
    // SetUp selects the workspace for B() only, so this call fails for want of a selection
    // although the proof exists.
    EXPECT_FALSE(awaitTask(C().notifier().moveWorkspaceProof(kMovedHash, std::nullopt)));
    EXPECT_EQ(*bundle(), before);
    EXPECT_TRUE(C().loggedStartingWith(QStringLiteral("[WORKSPACE_PROVIDER] Erreur déplacement preuve: ")));
    EXPECT_TRUE(
        C().console.filter(C().localisation.tr("ui.workspace_provider.workspace_non_selectionne_ou_non"))
            .size() == 1);
}

TEST_F(MoveWorkspaceProof, AfterARotationTheProofIsSealedUnderTheNewKey) {
    // Revoking a member brings in a new workspace key, version 2, while the stored proof dates
    // from version 1.
    ASSERT_TRUE(awaitTask(A().notifier().revokeMember(C().uid)));
    select(B());
    // The proof has to be listed again after the new selection before it can be moved.
    ASSERT_TRUE(waitUntil([&] { return B().state().bundleMetadata.contains(kMovedHash); }, kWithinPolls));
    ASSERT_EQ(B().notifier().keyRing()->newestVersion(), 2);
    ASSERT_TRUE(move(QStringLiteral("3f1c2a4e-8b7d-4e21-9c3a-5d6e7f8a9b01")));
    const nlohmann::json after = *bundle();
    EXPECT_EQ(after["wmkVersion"], integer(2));
    EXPECT_EQ(after["createdAt"], before["createdAt"]);
    // Opened with the key of version 2 specifically, so a new wmkVersion over metadata still
    // sealed under the old key would not pass.
    EXPECT_EQ(storedMetadata(B().notifier().keyRing()->keyOf(2)).value("directoryId", nlohmann::json()),
              "3f1c2a4e-8b7d-4e21-9c3a-5d6e7f8a9b01");
}

} // namespace QV_UNIT_ID
} // namespace
