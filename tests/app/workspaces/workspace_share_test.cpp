/*
 * Shares one proof into a workspace and checks the result, the stored documents and the console
 * over a table of situations. A row's arrange step prepares the workspace and names the sharer and
 * the share; the parameterised test then takes a snapshot of the store, runs the share and checks
 * the common outcome before the row's own check. The fixture's workspaceId links these steps, so
 * arrange must set it before calling proof(), which copies it. A refused share must leave the
 * stored documents as they were. The helpers open stored data themselves, partly in Python,
 * instead of asking the client.
 */
#include "../../support/python_runner.h"
#include "identity/services/metadata_crypto_service.h"
#include "workspace_clients.h"
#include "workspaces/audit/workspace_audit_event.h"

#include <functional>
#include <limits>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::WorkspaceClient;

namespace {
namespace QV_UNIT_ID {

// Also the id of the bundle document, so sharing twice into one workspace aims at the same
// document.
const QString kShareHash = QString(64, QLatin1Char('a'));

// Who shares which proof once the case has arranged the workspace.
struct Sharing {
    WorkspaceClient* sharer = nullptr;
    ws::WorkspaceNotifier::ProofShare share;
};

// Declared early because the two types need each other: ShareCase takes the fixture in its
// functions, and the fixture takes ShareCase as its parameter.
class WorkspaceShare;

struct ShareCase {
    const char* name;
    std::function<Sharing(WorkspaceShare&)> arrange;
    // The expected result of the share; false also demands that nothing stored has changed.
    bool shared;
    // A console line of the sharer; "{id}" stands for the workspace id.
    QString line;
    // The counter expected on the workspace after the share, whether it was accepted or refused.
    qint64 bundleCount;
    // Left empty, the row has no checks beyond the common ones.
    std::function<void(WorkspaceShare&)> check = {};
};

class WorkspaceShare : public quorvantis::testing::WorkspaceClients,
                       public ::testing::WithParamInterface<ShareCase> {
public:
    const ws::WorkspaceCipher cipher{};
    QString workspaceId;

    // The proof detail's share of the proof kShareHash, with its record.
    ws::WorkspaceNotifier::ProofShare proof(const QString& title = QStringLiteral("Contrat de bail")) const {
        ws::WorkspaceNotifier::ProofShare share;
        share.fileHash = kShareHash;
        share.title = title;
        share.description = QStringLiteral("Signé chez le notaire");
        share.tags = {QStringLiteral("bail"), QStringLiteral("2026")};
        share.filePassword = QStringLiteral("mot-de-passe-1");
        share.recordMap = {{"fileHash", kShareHash.toStdString()},
                           {"title", title.toStdString()},
                           {"timestamp", 1800000000000}};
        // Copied at this moment: a share built before workspaceId is set would carry an empty id.
        share.workspaceId = workspaceId;
        return share;
    }
    // A workspace of A that B joined.
    void withMemberB() {
        // B joins at version 1, so a later rotateTo leaves B's membership behind the workspace.
        const QString code = create(A());
        workspaceId = workspaceOfCode(code);
        ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(code)), workspaceId);
    }
    QByteArray memberKeyOf(const char* name) {
        return awaitTask(quorvantis::identity::MetadataCryptoService().deriveMnemonicKey(kPhrases.at(name)));
    }
    // The key the client's membership holds, under the phrase of that name.
    QByteArray heldKey(WorkspaceClient& client, const char* name) {
        // Read from the store and not from the client's state, so it works for a workspace the
        // client has not selected and shows what a catch-up really saved.
        const nlohmann::json membership = *stored("workspaces/" + workspaceId + "/members/" + client.uid);
        return awaitTask(cipher.unwrapWorkspaceKey(
            QString::fromStdString(membership["encryptedWmk"]["stringValue"].get<std::string>()),
            memberKeyOf(name)));
    }
    // Raises the workspace to version `to` as rotations do, each key wrapped under the one before; the
    // rotation document of `missing` is left out. Gives the keys from version 1 on.
    std::vector<QByteArray> rotateTo(qint64 to, qint64 missing = 0) {
        // The chain starts from the key A holds, so A must be a member and the workspace still at
        // version 1.
        std::vector<QByteArray> keys{heldKey(A(), "A")};
        for (qint64 version = 2; version <= to; ++version) {
            const QByteArray key = ws::WorkspaceCipher::generateWorkspaceKey();
            // A version left out still gets its key, and the next one is wrapped under it.
            // rotateTo(3, 2) stores only rotation 3, sealed under key 2, so a member holding key 1
            // cannot go on.
            if (version != missing) {
                putDocument("workspaces/" + workspaceId + "/rotations/" + QString::number(version),
                            {{"fromVersion", integer(version - 1)},
                             {"toVersion", integer(version)},
                             {"encryptedWmk", text(awaitTask(cipher.wrapWorkspaceKey(key, keys.back())))}});
            }
            keys.push_back(key);
        }
        // Only the version number is raised; the memberships keep the key and version they had.
        nlohmann::json fields = *stored("workspaces/" + workspaceId);
        fields["wmkVersion"] = integer(to);
        putDocument("workspaces/" + workspaceId, fields);
        return keys;
    }
    // Empty when the proof is not in the workspace.
    std::optional<nlohmann::json> bundle() {
        return stored("workspaces/" + workspaceId + "/bundles/" + kShareHash);
    }
    qint64 bundleCountOf(const QString& id) {
        // An integer field carries its value as a string, hence the conversion.
        return std::stoll((*stored("workspaces/" + id))["bundleCount"]["integerValue"].get<std::string>());
    }
    // Everything stored under the workspace.
    nlohmann::json everything() {
        // A workspace that is not stored becomes a JSON null, so two snapshots can still be
        // compared.
        nlohmann::json all = {{"workspace", stored("workspaces/" + workspaceId).value_or(nlohmann::json())}};
        for (const char* collection : {"members", "bundles", "auditLog", "rotations"}) {
            all[collection] = documentsIn("workspaces/" + workspaceId + "/" + collection);
        }
        return all;
    }
    // The texts of the audit actions that open under key.
    QStringList auditActions(const QByteArray& key) {
        QStringList actions;
        QString failure;
        for (const nlohmann::json& entry : documentsIn("workspaces/" + workspaceId + "/auditLog")) {
            const QString sealed =
                QString::fromStdString(entry["fields"]["encryptedAction"]["stringValue"].get<std::string>());
            // An entry that does not open is passed over and failure is not looked at, so under
            // key 3 the entries sealed with key 1 simply drop out of the result.
            if (const auto action = ws::WorkspaceCipher::openQuietly(sealed, key, failure)) {
                actions.append(*action);
            }
        }
        return actions;
    }
    // The stored metadata's plain bytes as Python's AES-GCM opens them under key.
    QByteArray metadataInPython(const QByteArray& key) {
        const auto python = PythonRunner::find({QStringLiteral("cryptography")});
        EXPECT_TRUE(python.has_value());
        if (!python) {
            return {};
        }
        // The stored bytes are a 12-byte nonce, a 16-byte tag, then the ciphertext, while Python
        // wants the tag last, hence raw[28:] + raw[12:28]. A wrong key makes decrypt raise, which
        // shows as a non-zero exit code. The plain bytes go to the raw output buffer, so accented
        // text is not encoded a second time.
        const auto result = python->run(
            QStringLiteral(R"(
import base64, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
raw = base64.b64decode(sys.argv[2])
sys.stdout.buffer.write(AESGCM(base64.b64decode(sys.argv[1])).decrypt(raw[:12], raw[28:] + raw[12:28], None))
)"),
            {QString::fromLatin1(key.toBase64()),
             QString::fromStdString((*bundle())["encryptedMetadata"]["stringValue"].get<std::string>())});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.out;
    }
    // For each commit that wrote the shared proof, whether it also raised the counter. Read from the
    // requests, since the list's repair of the counter could hide a missing or second increment.
    std::vector<bool> commitsOfTheProof() const {
        std::vector<bool> counted;
        for (const auto& commit : backend.server->documentRequests().to(documentsPath() + ":commit")) {
            // Matching on the bundle's path leaves out commits that do not name the proof's
            // document. A commit counts here even if the server refused it.
            if (commit.body.find("/bundles/" + kShareHash.toStdString()) != std::string::npos) {
                counted.push_back(commit.body.find("bundleCount") != std::string::npos);
            }
        }
        return counted;
    }
    // The plain text of the entry before sealing, built by the application's own serialiser, so a
    // match covers both the event type and the title.
    static QString bundleAdded(const QString& title) {
        return ws::auditEventToJson(
            {ws::WorkspaceAuditEventType::bundleAdded, {{QStringLiteral("title"), title}}});
    }
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in ShareCase's
// namespace; failures then show the row's name instead of its raw bytes.
void PrintTo(const ShareCase& row, std::ostream* out) {
    *out << row.name;
}

// This string and the next must stay above the table: globals of one source file are initialised
// in order, and the rows copy both.
const QString kShared =
    QStringLiteral("[WORKSPACE_PROVIDER] Preuve partagée avec succès dans le workspace {id}");
const QString kFailed = QStringLiteral("[WORKSPACE_PROVIDER] Erreur lors du partage de la preuve: ");

// The functions run only when their row's test runs, on a fixture object made for that test, so
// rows do not see each other's workspaces.
const std::vector<ShareCase> kShareCases = {
    {"a_new_share",
     [](WorkspaceShare& test) {
         test.workspaceId = test.workspaceOfCode(test.create(test.A()));
         return Sharing{&test.A(), test.proof()};
     },
     true, kShared, 1,
     [](WorkspaceShare& test) {
         const nlohmann::json stored = *test.bundle();
         EXPECT_EQ(stored["bundleId"], WorkspaceShare::text(kShareHash));
         EXPECT_EQ(stored["authorUid"], WorkspaceShare::text(test.A().uid));
         EXPECT_EQ(stored["wmkVersion"], WorkspaceShare::integer(1));
         EXPECT_TRUE(stored["createdAt"].contains("timestampValue"));
         // A new bundle carries the same time in both fields.
         EXPECT_EQ(stored["createdAt"], stored["updatedAt"]);
         const QByteArray key = test.heldKey(test.A(), "A");
         // Compared byte for byte, so the order of keys counts. In notarisationMap the timestamp
         // follows the title, as proof() writes them; sorting the record's keys would put it
         // before and fail here.
         EXPECT_EQ(
             test.metadataInPython(key),
             R"({"title":"Contrat de bail","description":"Signé chez le notaire","tags":["bail","2026"],)"
             R"("authorUid":")" +
                 test.A().uid.toUtf8() +
                 R"(","authorEmail":"a@example.org","filePassword":"mot-de-passe-1",)"
                 R"("notarisationMap":{"fileHash":")" +
                 kShareHash.toUtf8() + R"(","title":"Contrat de bail","timestamp":1800000000000}})");
         EXPECT_TRUE(
             test.auditActions(key).contains(WorkspaceShare::bundleAdded(QStringLiteral("Contrat de bail"))));
         EXPECT_TRUE(test.A().logged("[WORKSPACE] Bundle " + kShareHash + " sauvegardé dans " +
                                     test.workspaceId + " (isUpdate: false)"));
         EXPECT_EQ(test.commitsOfTheProof(), std::vector<bool>{true});
     }},
    {"the_same_proof_again",
     [](WorkspaceShare& test) {
         test.workspaceId = test.workspaceOfCode(test.create(test.A()));
         // This share happens while arranging, so the counter is already 1 and the second share
         // must leave it there.
         EXPECT_TRUE(awaitTask(test.A().notifier().shareProofToWorkspace(test.proof())));
         return Sharing{&test.A(), test.proof(QStringLiteral("Bail renouvelé"))};
     },
     true, kShared, 1,
     [](WorkspaceShare& test) {
         EXPECT_TRUE(test.A().logged("[WORKSPACE] Bundle " + kShareHash + " sauvegardé dans " +
                                     test.workspaceId + " (isUpdate: true)"));
         EXPECT_TRUE(
             test.metadataInPython(test.heldKey(test.A(), "A")).startsWith(R"({"title":"Bail renouvelé",)"));
         EXPECT_EQ(test.documentsIn("workspaces/" + test.workspaceId + "/bundles").size(), 1u);
         // The second share's create, counting too, is refused whole; its update does not count.
         EXPECT_EQ(test.commitsOfTheProof(), (std::vector<bool>{true, true, false}));
     }},
    {"two_versions_behind",
     [](WorkspaceShare& test) {
         test.withMemberB();
         // Rotations 2 and 3 are both stored, so B can go from key 1 to key 2 and on to key 3.
         test.rotateTo(3);
         return Sharing{&test.B(), test.proof()};
     },
     true, QStringLiteral("[WORKSPACE_PROVIDER] Retard de clé lors du partage. Lancement du catch-up..."), 1,
     [](WorkspaceShare& test) {
         const nlohmann::json membership =
             *test.stored("workspaces/" + test.workspaceId + "/members/" + test.B().uid);
         EXPECT_EQ(membership["wmkVersion"], WorkspaceShare::integer(3));
         EXPECT_EQ((*test.bundle())["wmkVersion"], WorkspaceShare::integer(3));
         // The held key is now key 3, which opens the proof.
         const QByteArray key = test.heldKey(test.B(), "B");
         EXPECT_TRUE(test.metadataInPython(key).startsWith(R"({"title":"Contrat de bail",)"));
         EXPECT_TRUE(
             test.auditActions(key).contains(WorkspaceShare::bundleAdded(QStringLiteral("Contrat de bail"))));
     }},
    {"another_phrase",
     [](WorkspaceShare& test) {
         test.withMemberB();
         // The phrase changes after the join, so the versions agree but B's membership no longer
         // opens.
         test.B().setPhrase(WorkspaceShare::kPhrases.at("D"));
         return Sharing{&test.B(), test.proof()};
     },
     false, kFailed + QStringLiteral("WorkspaceDecryptionException"), 0},
    {"no_record_map",
     [](WorkspaceShare& test) {
         test.workspaceId = test.workspaceOfCode(test.create(test.A()));
         ws::WorkspaceNotifier::ProofShare share = test.proof();
         share.recordMap = nullptr;
         share.filePassword = std::nullopt;
         share.tags.clear();
         return Sharing{&test.A(), share};
     },
     true, kShared, 1,
     [](WorkspaceShare& test) {
         // The missing password and record leave their keys out altogether, while the empty tag
         // list is still written as [].
         EXPECT_EQ(
             test.metadataInPython(test.heldKey(test.A(), "A")),
             R"({"title":"Contrat de bail","description":"Signé chez le notaire","tags":[],"authorUid":")" +
                 test.A().uid.toUtf8() + R"(","authorEmail":"a@example.org"})");
     }},
    {"an_unselected_workspace",
     [](WorkspaceShare& test) {
         const QString selected = test.workspaceOfCode(test.create(test.A(), QStringLiteral("Ouvert")));
         test.workspaceId = test.workspaceOfCode(test.create(test.A(), QStringLiteral("Fermé")));
         awaitTask(test.A().notifier().selectWorkspace(selected));
         // The selected workspace has to hold an open key, or the row could not catch a share that
         // wrongly used that key.
         EXPECT_TRUE(test.A().state().workspaceKey.has_value());
         return Sharing{&test.A(), test.proof()};
     },
     true, kShared, 1,
     [](WorkspaceShare& test) {
         const ws::WorkspaceState state = test.A().state();
         ASSERT_TRUE(state.selectedWorkspaceId.has_value());
         // Sharing elsewhere must not move the selection, raise the selected workspace's counter
         // or put the other workspace's key into the state.
         EXPECT_NE(*state.selectedWorkspaceId, test.workspaceId);
         EXPECT_EQ(test.bundleCountOf(*state.selectedWorkspaceId), 0);
         EXPECT_NE(state.workspaceKey, test.heldKey(test.A(), "A"));
     }},
    {"a_missing_rotation",
     [](WorkspaceShare& test) {
         test.withMemberB();
         // The workspace says version 3 and rotation 3 is stored, but the step from key 1 to key 2
         // is missing.
         test.rotateTo(3, 2);
         return Sharing{&test.B(), test.proof()};
     },
     false, kFailed + QStringLiteral("Clé de transition manquante pour la version 2 : partage impossible"),
     0},
    {"a_refused_audit_entry",
     [](WorkspaceShare& test) {
         test.workspaceId = test.workspaceOfCode(test.create(test.A()));
         // The entry's id is drawn after the shared proof's commit and just before the entry's: from then
         // on every commit is refused (a repair of the list's counter may come first).
         auto repository = test.A().repositoryWith(
             [&test] {
                 // With the largest int as its count, the refusal does not run out, however often
                 // a commit is tried again.
                 test.addFault({{"path", test.documentsPath() + ":commit"},
                                {"status", 403},
                                {"count", std::numeric_limits<int>::max()}});
                 return ws::WorkspaceRepository::newUuidV4();
             },
             QDateTime::currentDateTimeUtc);
         // The repository is given as an override at start, so the client has to be stopped and
         // started again to use this one.
         test.A().stop();
         test.A().start({ws::workspaceRepositoryProvider.overrideWithValue(repository)});
         return Sharing{&test.A(), test.proof()};
     },
     true, kShared, 1,
     [](WorkspaceShare& test) {
         test.clearFaults();
         // The proof's own commit went through before the refusals began, so it stays stored and
         // the share still reports success without its audit entry.
         EXPECT_TRUE(test.bundle().has_value());
         EXPECT_FALSE(test.auditActions(test.heldKey(test.A(), "A"))
                          .contains(WorkspaceShare::bundleAdded(QStringLiteral("Contrat de bail"))));
     }},
    {"a_stranger",
     [](WorkspaceShare& test) {
         test.workspaceId = test.workspaceOfCode(test.create(test.A()));
         // C has not joined A's workspace, so there is no membership to take a key from.
         return Sharing{&test.C(), test.proof()};
     },
     false, kFailed + QStringLiteral("Vous n'êtes pas membre de ce workspace"), 0},
};

TEST_P(WorkspaceShare, SharesOrWritesNothing) {
    const ShareCase& row = GetParam();
    Sharing sharing = row.arrange(*this);
    // An empty id would make the paths below miss the workspace and the comparisons meaningless.
    ASSERT_FALSE(workspaceId.isEmpty());
    // Taken after arrange, so that its writes are not mistaken for those of the share.
    const nlohmann::json before = everything();
    EXPECT_EQ(awaitTask(sharing.sharer->notifier().shareProofToWorkspace(sharing.share)), row.shared);
    // replace changes a string in place and the row is const, so it works on a copy. On failure
    // the sharer's whole console is printed.
    EXPECT_TRUE(sharing.sharer->logged(QString(row.line).replace(QStringLiteral("{id}"), workspaceId)))
        << sharing.sharer->console.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(bundleCountOf(workspaceId), row.bundleCount);
    if (!row.shared) {
        EXPECT_EQ(everything(), before);
    }
    if (row.check) {
        row.check(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceShare, ::testing::ValuesIn(kShareCases),
                         [](const ::testing::TestParamInfo<ShareCase>& info) {
                             // GoogleTest builds the test's name from this, so row names must be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace QV_UNIT_ID
} // namespace
