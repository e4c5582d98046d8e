/*
 * Selects workspaces as a member and checks what that leaves in the client's state, its console
 * and the stored documents: keys caught up across rotations, errors, cleared state, sorted lists.
 * The fixture's helpers write documents straight into the store beside what the clients create and
 * join, so a test can choose versions, times and unreadable content. Order matters for the
 * catch-up: a member joins while the workspace is at version 1, the rotations are written after,
 * and only then does that member select. Lists may arrive after the selection has returned, so
 * tests wait for the expected sizes before reading them.
 */
#include "../../support/python_runner.h"
#include "../../support/qt_printers.h"
#include "identity/services/metadata_crypto_service.h"
#include "workspace_clients.h"
#include "workspaces/models/workspace_bundle_metadata.h"
#include "workspaces/workspace_repository.h"

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

class WorkspaceSelect : public quorvantis::testing::WorkspaceClients {
public:
    const ws::WorkspaceCipher cipher{};

    QString encrypt(const QString& text, const QByteArray& key) {
        return awaitTask(cipher.encryptWorkspaceString(text, key));
    }
    // Only the title and the author are set; the other fields keep the model's defaults, which no
    // test here looks at.
    QString metadataJson(const QString& title) {
        ws::WorkspaceBundleMetadata metadata;
        metadata.title = title;
        metadata.authorUid = QStringLiteral("author");
        return ws::workspaceBundleMetadataToJson(metadata);
    }
    // A fixed base plus whole minutes, so the order between items comes from the numbers a test
    // passes and not from when it runs: at(2) is 1800000120000 ms, one minute after at(1).
    static QDateTime at(qint64 minutes) {
        return QDateTime::fromMSecsSinceEpoch(1800000000000 + minutes * 60000, Qt::UTC);
    }
    // The id is digit repeated 64 times, so a test finds the bundle again with QString(64, digit),
    // and two bundles of one workspace need different digits. version must name the key
    // encryptedMetadata was sealed under: the bundle '3' below goes with keys[2] and version 3.
    void putBundle(const QString& workspaceId, char digit, const QString& encryptedMetadata, qint64 version,
                   qint64 minutes, const QString& author = QStringLiteral("author")) {
        const QString hash = QString(64, QLatin1Char(digit));
        putDocument("workspaces/" + workspaceId + "/bundles/" + hash,
                    {{"bundleId", text(hash)},
                     {"encryptedMetadata", text(encryptedMetadata)},
                     {"authorUid", text(author)},
                     {"wmkVersion", integer(version)},
                     {"createdAt", timestamp(at(minutes))},
                     {"updatedAt", timestamp(at(minutes))}});
    }
    // Unlike a bundle, the entry stores no key version, so nothing beside the sealed text says
    // which key opens it.
    void putAuditEntry(const QString& workspaceId, const QString& entryId, const QString& encryptedAction,
                       qint64 minutes) {
        putDocument("workspaces/" + workspaceId + "/auditLog/" + entryId,
                    {{"actorUid", text(QStringLiteral("actor"))},
                     {"encryptedAction", text(encryptedAction)},
                     {"timestamp", timestamp(at(minutes))}});
    }
    // The key a member's copy of the workspace key is wrapped under. It comes from the phrase
    // alone, so a test can open a stored membership without asking the client.
    QByteArray memberKeyOf(const char* name) {
        return awaitTask(quorvantis::identity::MetadataCryptoService().deriveMnemonicKey(kPhrases.at(name)));
    }

    // Python turns the workspace into version 3: keys 2 and 3, each wrapped under the one before, and the
    // name encrypted under key 3. Gives the three keys; the rotation of missingVersion is not written.
    std::vector<QByteArray> rotateTwice(const QString& workspaceId, const QByteArray& key1,
                                        const QString& name, qint64 missingVersion = 0) {
        // Sealing with a second AES-GCM implementation shows that the client reads the stored
        // layout itself, not just what its own cipher wrote.
        const auto python = PythonRunner::find({QStringLiteral("cryptography")});
        EXPECT_TRUE(python.has_value());
        // Python's encrypt puts the 16-byte tag last, while the stored layout is nonce, tag,
        // ciphertext, hence the slices. A wrapped key is the base64 text of the key, not its raw
        // bytes: 32 bytes become 44 characters, sealed to 12 + 16 + 44 = 72 bytes, stored as 96
        // characters.
        const QString script = QStringLiteral(R"(
import base64, json, os, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
def seal(plain, key):
    nonce = os.urandom(12)
    sealed = AESGCM(key).encrypt(nonce, plain, None)
    return base64.b64encode(nonce + sealed[-16:] + sealed[:-16]).decode()
k1 = base64.b64decode(sys.argv[1])
k2, k3 = os.urandom(32), os.urandom(32)
print(json.dumps({'k2': base64.b64encode(k2).decode(), 'k3': base64.b64encode(k3).decode(),
                  'rot2': seal(base64.b64encode(k2), k1), 'rot3': seal(base64.b64encode(k3), k2),
                  'name': seal(sys.argv[2].encode(), k3)}))
)");
        // Only key 1 and the name go in; keys 2 and 3 are drawn inside the script and come back as
        // JSON on its standard output.
        const auto result = python->run(script, {QString::fromLatin1(key1.toBase64()), name});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        const nlohmann::json made = nlohmann::json::parse(result.out.toStdString());
        for (qint64 version : {2, 3}) {
            // The default 0 matches neither version and skips nothing. With 2 skipped, rotation 3
            // is still written, but it opens only under key 2, which a holder of key 1 can then no
            // longer reach.
            if (version == missingVersion) {
                continue;
            }
            // A rotation is stored under the version it leads to: rotations/2 holds key 2 sealed
            // under key 1.
            putDocument("workspaces/" + workspaceId + "/rotations/" + QString::number(version),
                        {{"fromVersion", integer(version - 1)},
                         {"toVersion", integer(version)},
                         {"encryptedWmk", text(QString::fromStdString(
                                              made[version == 2 ? "rot2" : "rot3"].get<std::string>()))}});
        }
        // Starts from the stored fields so that the put carries the rest of the workspace along
        // unchanged.
        nlohmann::json fields = *stored("workspaces/" + workspaceId);
        fields["wmkVersion"] = integer(3);
        fields["encryptedName"] = text(QString::fromStdString(made["name"].get<std::string>()));
        // The script seals only the name under key 3; a description kept here would still be
        // sealed under an older key.
        fields.erase("encryptedDescription");
        putDocument("workspaces/" + workspaceId, fields);
        // The index is the version minus 1: keys[0] is key 1 and keys[2] is key 3.
        return {key1, QByteArray::fromBase64(QByteArray::fromStdString(made["k2"].get<std::string>())),
                QByteArray::fromBase64(QByteArray::fromStdString(made["k3"].get<std::string>()))};
    }
    // Selecting is what puts the key into the state, so this also changes the client's selection.
    // Called before the rotations are written it gives key 1; when the state holds no key it gives
    // an empty array.
    QByteArray keyOf(WorkspaceClient& client, const QString& workspaceId) {
        awaitTask(client.notifier().selectWorkspace(workspaceId));
        return client.state().workspaceKey.value_or(QByteArray());
    }
};

TEST_F(WorkspaceSelect, CatchesUpThroughEveryRotation) {
    const QString code = create(A(), QStringLiteral("Cabinet"));
    const QString id = workspaceOfCode(code);
    // B joins at version 1, so its membership holds key 1 and the selection below has two
    // rotations to cross.
    ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(code)), id);
    // The argument keyOf(A(), id) is evaluated before rotateTwice starts, so A still selects at
    // version 1 and yields key 1.
    const std::vector<QByteArray> keys = rotateTwice(id, keyOf(A(), id), QStringLiteral("Cabinet v3"));
    putBundle(id, '1', encrypt(metadataJson(QStringLiteral("Avant")), keys[0]), 1, 1);
    putBundle(id, '3', encrypt(metadataJson(QStringLiteral("Après")), keys[2]), 3, 2);
    putAuditEntry(id, ws::WorkspaceRepository::newUuidV4(), encrypt(QStringLiteral("rotation"), keys[2]),
                  100);

    awaitTask(B().notifier().selectWorkspace(id));
    const ws::WorkspaceState state = B().state();
    EXPECT_EQ(state.error, std::nullopt);
    EXPECT_EQ(state.workspaceKey, keys[2]);
    EXPECT_FALSE(state.isLoading);
    EXPECT_TRUE(B().logged(
        QStringLiteral("[WORKSPACE_PROVIDER] Retard de clé détecté (v1 < v3). Lancement de la mise à "
                       "jour successive...")));
    EXPECT_TRUE(B().logged(QStringLiteral("[WORKSPACE_PROVIDER] Clé mise à jour avec succès vers v3")));
    EXPECT_TRUE(B().logged("[WORKSPACE_PROVIDER] Workspace " + id + " sélectionné, WMK v3 déchiffrée"));
    // The state holds just the newest key; the ring must keep the earlier ones too, or the bundle
    // sealed at version 1 could not be read.
    const auto ring = B().notifier().keyRing();
    ASSERT_NE(ring, nullptr);
    for (int version = 1; version <= 3; ++version) {
        EXPECT_EQ(ring->keyOf(version), keys[version - 1]) << version;
    }
    // The membership now holds key 3 under B's own key.
    const nlohmann::json membership = *stored("workspaces/" + id + "/members/" + B().uid);
    EXPECT_EQ(membership["wmkVersion"], integer(3));
    // Unwrapping with the key from B's phrase proves that key 3 was wrapped anew for B, and not
    // copied as the rotation holds it, sealed under key 2.
    EXPECT_EQ(awaitTask(cipher.unwrapWorkspaceKey(
                  QString::fromStdString(membership["encryptedWmk"]["stringValue"].get<std::string>()),
                  memberKeyOf("B"))),
              keys[2]);
    // Items of every version read.
    ASSERT_TRUE(waitUntil([&] { return B().state().bundleMetadata.size() == 2; }, kWithinPolls));
    EXPECT_EQ(B().state().bundleMetadata.value(QString(64, QLatin1Char('1'))).title, QStringLiteral("Avant"));
    EXPECT_EQ(B().state().bundleMetadata.value(QString(64, QLatin1Char('3'))).title, QStringLiteral("Après"));
    // One entry was put above; the other two were already written by the create and join calls.
    ASSERT_TRUE(waitUntil([&] { return B().state().auditRows.size() == 3; }, kWithinPolls));
    for (const ws::DecryptedAuditRow& row : B().state().auditRows) {
        EXPECT_TRUE(row.isDecrypted) << row.text.toStdString();
    }
    EXPECT_EQ(B().state().auditRows.front().text, QStringLiteral("rotation"));
}

// B holds key 1 and only rotation 3 is stored, which needs key 2. The catch-up must stop at the
// gap and not save a version it could not reach.
TEST_F(WorkspaceSelect, AMissingRotationNamesItsVersionAndWritesNothing) {
    const QString code = create(A());
    const QString id = workspaceOfCode(code);
    ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(code)), id);
    rotateTwice(id, keyOf(A(), id), QStringLiteral("v3"), 2);
    // Taken after the rotation and just before the selection, so that a difference found later
    // comes from the selection.
    const nlohmann::json before = *stored("workspaces/" + id + "/members/" + B().uid);
    awaitTask(B().notifier().selectWorkspace(id));
    // A list arriving since may have cleared the error.
    EXPECT_TRUE(B().sawError(QStringLiteral("Clé de transition manquante pour la version 2")));
    EXPECT_EQ(B().state().workspaceKey, std::nullopt);
    EXPECT_EQ(*stored("workspaces/" + id + "/members/" + B().uid), before);
}

// B's membership was wrapped under a key from the phrase B had when joining, so it no longer opens
// once the phrase is D's. The selected id stays and loading still ends.
TEST_F(WorkspaceSelect, AnotherPhraseIsAnIdentityMismatch) {
    const QString code = create(A());
    const QString id = workspaceOfCode(code);
    ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(code)), id);
    B().setPhrase(kPhrases.at("D"));
    awaitTask(B().notifier().selectWorkspace(id));
    EXPECT_TRUE(B().sawError(B().localisation.tr("ui.workspace_provider.identity_mismatch")));
    EXPECT_EQ(B().state().selectedWorkspaceId, id);
    EXPECT_FALSE(B().state().isLoading);
}

// A failed selection keeps nothing of the workspace selected before it, and that workspace's polls end.
TEST_F(WorkspaceSelect, AFailedSelectionStartsClean) {
    // Each client creates its own workspace, so A has no membership in foreign.
    const QString mine = workspaceOfCode(create(A()));
    const QString foreign = workspaceOfCode(create(B()));
    awaitTask(A().notifier().selectWorkspace(mine));
    // Without this wait the lists could be empty simply because nothing had arrived yet, and the
    // checks for emptiness below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !A().state().members.empty() && !A().state().auditRows.empty(); },
                          kWithinPolls));
    awaitTask(A().notifier().selectWorkspace(foreign));
    const ws::WorkspaceState state = A().state();
    EXPECT_TRUE(A().sawError(QStringLiteral("Vous n'êtes pas membre de ce workspace")));
    EXPECT_EQ(state.selectedWorkspaceId, foreign);
    EXPECT_TRUE(state.members.empty());
    EXPECT_TRUE(state.bundles.empty());
    EXPECT_TRUE(state.auditRows.empty());
    EXPECT_EQ(state.workspaceKey, std::nullopt);
    EXPECT_EQ(A().notifier().keyRing(), nullptr);
    // Queries on a workspace's lists go to its own path, so further requests there would mean that
    // the polls of the former selection still run.
    const std::string query = documentsPath("workspaces/" + mine) + ":runQuery";
    expectNoMoreRequestsTo(query);
}

// Mixes readable, empty, mistyped and foreign items, and checks that a bad one neither drops out
// of its list nor hides its neighbours.
TEST_F(WorkspaceSelect, SortsAndReadsEveryItemAsItCan) {
    const QString code = create(A());
    const QString id = workspaceOfCode(code);
    ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(code)), id);
    ASSERT_EQ(awaitTask(C().notifier().joinWorkspace(code)), id);
    // This selection only serves to get the key; the items are put afterwards and awaited after
    // the second selection.
    const QByteArray key = keyOf(A(), id);
    putBundle(id, 'a', encrypt(metadataJson(QStringLiteral("Ancien")), key), 1, 1);
    // The author differs from putBundle's default, so the check below can tell that the fallback
    // author is taken from the bundle document.
    putBundle(id, 'b', QString(), 1, 3, QStringLiteral("auteur-b"));
    // This text opens under the key, but its title is a number: the failure lies in reading the
    // JSON, not in decrypting.
    putBundle(id, 'c', encrypt(QStringLiteral(R"({"title":5})"), key), 1, 2);
    putDocument("workspaces/" + id + "/directories/" + ws::WorkspaceRepository::newUuidV4(),
                {{"encryptedMetadata", text(QString())}, {"updatedAt", integer(10)}});
    const QString newest = ws::WorkspaceRepository::newUuidV4();
    putDocument("workspaces/" + id + "/directories/" + newest,
                {{"encryptedMetadata", text(encrypt(QStringLiteral(R"({"name":"Contrats"})"), key))},
                 {"updatedAt", integer(20)}});
    putAuditEntry(id, ws::WorkspaceRepository::newUuidV4(),
                  QStringLiteral("bm90IGEgc2VhbGVkIHRleHQgYXQgYWxs"), 1000);
    awaitTask(A().notifier().selectWorkspace(id));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The bundle with mistyped metadata still counts among the three. Of the four audit
            // entries one is put above and the others come from the create and the two joins.
            const ws::WorkspaceState state = A().state();
            return state.members.size() == 3 && state.bundles.size() == 3 && state.directories.size() == 2 &&
                   state.auditRows.size() == 4;
        },
        kWithinPolls));
    const ws::WorkspaceState state = A().state();
    std::vector<QString> members;
    for (const ws::WorkspaceMember& member : state.members) {
        members.push_back(member.uid);
    }
    EXPECT_EQ(members, (std::vector<QString>{A().uid, B().uid, C().uid}));
    std::vector<QChar> bundles;
    for (const ws::WorkspaceBundleModel& bundle : state.bundles) {
        bundles.push_back(bundle.bundleId.front());
    }
    // Minutes 3, 2 and 1, so newest first; the order of ids, which is also the order of writing,
    // would give a, b, c.
    EXPECT_EQ(bundles, (std::vector<QChar>{QLatin1Char('b'), QLatin1Char('c'), QLatin1Char('a')}));
    // Empty metadata: the untitled text and the bundle's author; metadata of the wrong kinds: no entry.
    const ws::WorkspaceBundleMetadata untitled = state.bundleMetadata.value(QString(64, QLatin1Char('b')));
    EXPECT_EQ(untitled.title, QStringLiteral("Sans titre"));
    EXPECT_EQ(untitled.authorUid, QStringLiteral("auteur-b"));
    EXPECT_FALSE(state.bundleMetadata.contains(QString(64, QLatin1Char('c'))));
    EXPECT_TRUE(A().loggedStartingWith("[WORKSPACE_PROVIDER] Erreur déchiffrement bundle " +
                                       QString(64, QLatin1Char('c'))));
    EXPECT_EQ(state.bundleMetadata.value(QString(64, QLatin1Char('a'))).title, QStringLiteral("Ancien"));
    // The directory updated at 20 comes before the one updated at 10, although it was written
    // last.
    EXPECT_EQ(state.directories.front().id, newest);
    EXPECT_EQ(state.directoryMetadata.value(newest).name, QStringLiteral("Contrats"));
    // A directory with empty metadata gets an entry all the same, with the untitled text and a
    // default colour.
    EXPECT_EQ(state.directoryMetadata.value(state.directories.back().id).name, QStringLiteral("Sans titre"));
    EXPECT_EQ(state.directoryMetadata.value(state.directories.back().id).colorHex, QStringLiteral("#557A61"));
    // The audit rows newest first; the foreign one is kept as undecryptable.
    EXPECT_FALSE(state.auditRows.front().isDecrypted);
    EXPECT_TRUE(state.auditRows.front().text.isEmpty());
    // Row 0 is the foreign entry at minute 1000, so the decryption check starts at row 1. Each row
    // is compared with the one before it, and equal times are allowed.
    for (std::size_t row = 1; row < state.auditRows.size(); ++row) {
        EXPECT_TRUE(state.auditRows[row].isDecrypted);
        EXPECT_GE(state.auditRows[row - 1].timestamp, state.auditRows[row].timestamp);
    }
}

} // namespace QV_UNIT_ID
} // namespace
