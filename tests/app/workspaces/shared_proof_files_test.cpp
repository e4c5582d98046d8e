/*
 * Checks how the files of a shared proof are fetched, decrypted and extracted, by outcome and by
 * the requests the backend received. A record is anchored, altered if the case needs it, shared by
 * A and opened by B; SharedProofFiles then loads it through B's pipeline. A parameterised table
 * covers the choice between vault and gateway and the error texts, and single cases cover
 * time-outs, destruction during a load, extraction to disk and the environment. Faults must be
 * placed before the load starts, and extraction has files to write once a load has succeeded.
 */
#include "config/environment_provider.h"
#include "file_dialog_driver.h"
#include "file_selector/file_selector_plugin.h"
#include "navigation/snack_bar.h"
#include "proofs/decrypt/archive_decryption_failure.h"
#include "shared_proof_clients.h"
#include "shell/backend/backend_providers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <functional>

namespace ws = quorvantis::workspaces;
using quorvantis::proofs::ArchiveDecryptionFailure;
using quorvantis::testing::awaitTask;
using quorvantis::testing::runTask;
using Cause = ArchiveDecryptionFailure::Cause;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

// The order counts: list comparison checks it, and the folder dialog case pairs name i with the
// digest of the archive's entry i.
const QStringList kSharedNames = {QStringLiteral("a.txt"), QStringLiteral("a (2).txt"),
                                  QStringLiteral("scan.PDF"), QStringLiteral("jeton_horodatage_eidas.tsr")};

class SharedProofFilesTest : public quorvantis::testing::SharedProofClients {
public:
    void SetUp() override { makeTrio(); }
    // The table's lambdas live outside the class and place their faults through this method.
    void fault(const nlohmann::json& value) { addFault(value); }
    // The message as B's details word it.
    QString message(const char* key, int statusCode = 0) {
        // The status is handed over for each key, as 0 when the caller gives none, so one helper
        // serves texts with and without a number.
        return B().localisation.tr(key, {{QStringLiteral("statusCode"), QString::number(statusCode)}});
    }
    // These texts come from the decryption failure itself, while message looks up keys of the
    // vault screen.
    QString failureText(Cause cause) { return ArchiveDecryptionFailure(cause).text(B().localisation); }
    // Runs one load to its end and returns a copy of the state, since the loader is destroyed on
    // return. The time-out applies to vault and gateway alike; the 60 s limit leaves room for both
    // at 15 s, plus decryption.
    ws::SharedProofFiles::State load(ws::WorkspaceBundleMetadata metadata,
                                     std::chrono::milliseconds timeout = 15s) {
        ws::SharedProofFiles files(std::move(metadata), partsOfB(timeout));
        runTask(files.loadSharedProofFiles(), 60000);
        return files.state();
    }
};

// One row of the table: how to prepare the record, what B must see, and how many requests each
// place must receive. arrange runs before the record is shared, so B receives the changed txid or
// hash.
struct FetchCase {
    const char* name;
    bool fullArchive;
    // Sets the stand-in up and gives the record A shares (null: none) and the password.
    std::function<nlohmann::ordered_json(SharedProofFilesTest&, nlohmann::ordered_json record)> arrange;
    // The error shown, none when the files open.
    std::function<QString(SharedProofFilesTest&)> error;
    // Requests to the vault and the gateway for this record.
    int vaultRequests;
    int gatewayRequests;
    // Rows that leave this out use the password the archive was encrypted with; nullopt shares the
    // proof without one.
    std::optional<QString> password = QString::fromUtf8(quorvantis::testing::SharedProofClients::kPassword);
};

// GoogleTest finds this function by its name and prints the row's name in messages; otherwise it
// would dump the bytes of the struct.
void PrintTo(const FetchCase& row, std::ostream* out) {
    *out << row.name;
}

const auto asAnchored = [](SharedProofFilesTest&, nlohmann::ordered_json record) {
    return record;
};
// Makes an arrange step that puts a fault on the one path this record will be fetched from, and
// leaves the record as it was.
const auto withFault = [](nlohmann::json fault, bool onGateway = false) {
    return [fault, onGateway](SharedProofFilesTest& test, nlohmann::ordered_json record) {
        // The path is known once the record exists, so it is added to a copy. For a gateway fault
        // {"status": 500} and a txid T, the result is {"status": 500, "path": "/ledger/raw/T"}.
        nlohmann::json placed = fault;
        placed["path"] = onGateway ? "/ledger/raw/" + record["txid"].get<std::string>()
                                   : "/vault/download/" + record["fileHash"].get<std::string>();
        test.fault(placed);
        return record;
    };
};
// Stands for the reply holding the shared archive, made once the test runs.
constexpr char kArchiveDocument[] = "{archive}";
// The vault refuses with status; the record's ledger transaction then holds document (none: kept).
const auto vaultRefusesThenLedger = [](int status, std::optional<std::string> document) {
    return [status, document](SharedProofFilesTest& test, nlohmann::ordered_json record) {
        if (document) {
            // The comparison is by content: the marker is exchanged for the real reply, and other
            // text goes into the ledger as it stands.
            const std::string held =
                *document == kArchiveDocument ? test.archiveReply(test.sharedArchive()) : *document;
            // The transaction made by anchoredRecord holds just the fingerprint of a proof-only
            // record, so a fallback that should find an archive needs a new transaction.
            record["txid"] = test.ledgerTransaction(held).toStdString();
        }
        // The fault is tied to the fileHash, so changing the txid above does not affect it.
        test.fault(
            {{"path", "/vault/download/" + record["fileHash"].get<std::string>()}, {"status", status}});
        return record;
    };
};
// The text is produced when the assertion runs, because it needs the localisation of B, who does
// not exist yet while the table is built.
const auto errorOf = [](const char* key, int status = 0) {
    return [key, status](SharedProofFilesTest& test) {
        return test.message(key, status);
    };
};
const auto causeOf = [](Cause cause) {
    return [cause](SharedProofFilesTest& test) {
        return test.failureText(cause);
    };
};
// An empty std::function converts to false, which sends the test into its success branch.
const std::function<QString(SharedProofFilesTest&)> opens = nullptr;
// The place answers 200 with the archive's reply in UTF-16LE, as its content type says.
const auto answersInUtf16 = [](bool onGateway) {
    // Guards against decoding replies as UTF-8 whatever their header says: read that way, this
    // body would have a zero byte after each character.
    return [onGateway](SharedProofFilesTest& test, nlohmann::ordered_json record) {
        const std::u16string wide =
            QString::fromStdString(test.archiveReply(test.sharedArchive())).toStdU16String();
        std::string body;
        // Each unit is written low byte first, so the opening brace, U+007B, becomes 7B 00. The
        // reply is plain ASCII, so the bytes stay below 0x80 and the body remains valid UTF-8, as
        // nlohmann::json requires when it serialises a string.
        for (const char16_t unit : wide) {
            body.push_back(char(unit & 0xFF));
            body.push_back(char(unit >> 8));
        }
        // withFault returns a function, which is called at once with the same test and record.
        return withFault(
            {{"status", 200}, {"body", body}, {"contentType", "application/json; charset=utf-16le"}},
            onGateway)(test, record);
    };
};

// The base is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SharedProofFetch : public SharedProofFilesTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(SharedProofFetch, OpensTheArchiveOrShowsWhyWithTheRequestsItMade) {
    const FetchCase& row = GetParam();
    // The record is arranged before it is shared: the shared map is what B takes the hash and the
    // txid from.
    nlohmann::ordered_json record = row.arrange(*this, anchoredRecord(row.fullArchive));
    // The no_record row yields a null value, on which value() would throw, hence the type check.
    const std::string fileHash = record.is_object() ? record.value("fileHash", std::string()) : std::string();
    const std::string txid = record.is_object() ? record.value("txid", std::string()) : std::string();
    ws::WorkspaceBundleMetadata metadata = shareAndOpen(record, row.password);
    if (record.is_null()) {
        // Clearing B's copy makes sure the load finds no record, however a null one comes through
        // sharing.
        metadata.notarisationMap.reset();
    }
    const ws::SharedProofFiles::State state = load(metadata);
    EXPECT_FALSE(state.isLoading);
    if (row.error) {
        EXPECT_EQ(state.error, row.error(*this));
        // A failed load must not leave part of the list behind.
        EXPECT_TRUE(state.fileNames.isEmpty());
    } else {
        // The streamed message is evaluated when the comparison fails, which is when error holds a
        // value, so the dereference is never reached on nullopt.
        EXPECT_EQ(state.error, std::nullopt) << state.error->toStdString();
        EXPECT_EQ(state.fileNames, kSharedNames);
        EXPECT_EQ(state.files.value(QStringLiteral("a (2).txt")), QByteArray("second\n"));
        EXPECT_EQ(state.files.value(QStringLiteral("a.txt")), QByteArray("premier\n"));
    }
    EXPECT_EQ(requestsTo("/vault/download/" + fileHash), row.vaultRequests);
    // Without a txid there is no transaction path to count, so the number is taken as 0.
    EXPECT_EQ(txid.empty() ? 0 : requestsTo("/ledger/raw/" + txid), row.gatewayRequests);
    // The archive source was given this folder, and loading must leave nothing in it: the contents
    // stay in memory until they are extracted.
    EXPECT_TRUE(QDir(documentsOfB.path()).isEmpty());
}

// Proof-only rows ask the vault first; 404 and 401 move on to the gateway if there is a txid,
// while 500 or an unreadable reply ends the load there. Full-archive rows ask the gateway alone.
// The lambda at the end turns row names into test names, so they must be unique and use letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, SharedProofFetch,
    ::testing::Values(FetchCase{"proof_only_from_the_authors_vault", false, asAnchored, opens, 1, 0},
                      FetchCase{"vault_404_then_the_gateway", false,
                                vaultRefusesThenLedger(404, std::string(kArchiveDocument)), opens, 1, 1},
                      FetchCase{"vault_401_then_the_gateway", false,
                                vaultRefusesThenLedger(401, std::string(kArchiveDocument)), opens, 1, 1},
                      FetchCase{"vault_404_without_txid", false,
                                [](SharedProofFilesTest& test, nlohmann::ordered_json record) {
                                    // With no transaction to fall back on, the vault's own 404 is
                                    // what B gets to see.
                                    record["txid"] = "";
                                    return vaultRefusesThenLedger(404, std::nullopt)(test, record);
                                },
                                errorOf("ui.workspace_vault_screen.erreur_serveur_vault", 404), 1, 0},
                      FetchCase{"vault_500_leaves_the_gateway_alone", false, withFault({{"status", 500}}),
                                errorOf("ui.workspace_vault_screen.erreur_serveur_vault", 500), 1, 0},
                      FetchCase{"vault_reply_without_bytes", false, withFault({{"malformed", true}}),
                                errorOf("ui.workspace_vault_screen.format_de_reponse_inattendu_vault"), 1, 0},
                      FetchCase{"gateway_500_after_the_vault", false,
                                [](SharedProofFilesTest& test, nlohmann::ordered_json record) {
                                    // Passing nullopt keeps the original txid, which the gateway
                                    // fault then uses for its path. The message must carry the
                                    // gateway's 500, not the vault's 404.
                                    record = vaultRefusesThenLedger(404, std::nullopt)(test, record);
                                    return withFault({{"status", 500}}, true)(test, record);
                                },
                                errorOf("ui.workspace_vault_screen.fichier_non_disponible_vault_404", 500), 1,
                                1},
                      FetchCase{"gateway_without_bytes_after_the_vault", false,
                                vaultRefusesThenLedger(404, std::string(R"({"data":"ailleurs"})")),
                                errorOf("ui.workspace_vault_screen.le_fichier_est_reference_sur"), 1, 1},
                      FetchCase{"gateway_not_json_after_the_vault", false,
                                [](SharedProofFilesTest& test, nlohmann::ordered_json record) {
                                    // A reply that cannot be parsed ends in the same message as
                                    // the row above, where the JSON is valid but has no file
                                    // bytes.
                                    record = vaultRefusesThenLedger(404, std::nullopt)(test, record);
                                    return withFault({{"malformed", true}}, true)(test, record);
                                },
                                errorOf("ui.workspace_vault_screen.le_fichier_est_reference_sur"), 1, 1},
                      FetchCase{"vault_reply_in_the_charset_of_its_content_type", false,
                                answersInUtf16(false), opens, 1, 0},
                      FetchCase{"full_archive_from_the_gateway", true, asAnchored, opens, 0, 1},
                      FetchCase{"gateway_reply_in_the_charset_of_its_content_type", true,
                                answersInUtf16(true), opens, 0, 1},
                      FetchCase{"full_archive_404", true, withFault({{"status", 404}}, true),
                                errorOf("ui.workspace_vault_screen.impossible_de_telecharger_la_preuve", 404),
                                0, 1},
                      FetchCase{
                          "full_archive_without_bytes", true,
                          [](SharedProofFilesTest& test, nlohmann::ordered_json record) {
                              // Valid JSON without fileBytesB64. Since the vault was not involved,
                              // the wording differs from that of the same reply after a vault
                              // refusal.
                              record["txid"] = test.ledgerTransaction(R"({"data":"ailleurs"})").toStdString();
                              return record;
                          },
                          errorOf("ui.workspace_vault_screen.format_de_reponse_inattendu_arweave"), 0, 1},
                      FetchCase{"full_archive_without_txid", true,
                                [](SharedProofFilesTest&, nlohmann::ordered_json record) {
                                    record["txid"] = "";
                                    return record;
                                },
                                errorOf("ui.workspace_vault_screen.le_fichier_de_preuve_n"), 0, 0},
                      FetchCase{"no_password", false, asAnchored,
                                errorOf("ui.workspace_vault_screen.cle_de_dechiffrement_e2ee_manquante"), 0,
                                0, std::nullopt},
                      FetchCase{
                          "no_record", false,
                          [](SharedProofFilesTest&,
                             nlohmann::ordered_json) { return nlohmann::ordered_json(); },
                          errorOf("ui.workspace_vault_screen.les_metadonnees_de_notarisation_sont"), 0, 0},
                      FetchCase{"wrong_password", false, asAnchored, causeOf(Cause::wrongPassword), 1, 0,
                                QStringLiteral("mauvais mot de passe")},
                      FetchCase{"corrupted_bytes", false,
                                [](SharedProofFilesTest& test, nlohmann::ordered_json record) {
                                    // The vault now serves changed bytes while the record keeps
                                    // the original fingerprint; B must read that the archive was
                                    // altered, not that the password is wrong.
                                    EXPECT_EQ(test.backend
                                                  .post("/control/vault/corrupt-downloads",
                                                        nlohmann::json::object())
                                                  .status,
                                              200);
                                    return record;
                                },
                                causeOf(Cause::altered), 1, 0},
                      FetchCase{"a_hash_that_is_a_path", false,
                                [](SharedProofFilesTest&, nlohmann::ordered_json record) {
                                    // Appended to the download path, this would lead to
                                    // /vault/billing/info. The row expects the record to be
                                    // rejected with no such request made. At 15 characters it is
                                    // no fingerprint either, so shareAndOpen shares it under 64
                                    // times the letter b.
                                    record["fileHash"] = "../billing/info";
                                    return record;
                                },
                                errorOf("ui.workspace_vault_screen.les_metadonnees_de_notarisation_sont"), 0,
                                0},
                      FetchCase{"a_txid_with_a_slash", true,
                                [](SharedProofFilesTest&, nlohmann::ordered_json record) {
                                    // The same idea for the transaction path, but here the failure
                                    // is the general one and not a message about the metadata.
                                    record["txid"] = "../info";
                                    return record;
                                },
                                causeOf(Cause::other), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedProofFilesTest, AStalledVaultFailsAtTheTimeOutWithoutTheGateway) {
    const nlohmann::ordered_json record = anchoredRecord(false);
    const std::string fileHash = record["fileHash"].get<std::string>();
    // The reply takes ten times the 300 ms allowed. A time-out is not a refusal, so the gateway
    // must stay unasked although the record has a txid.
    fault({{"path", "/vault/download/" + fileHash}, {"delayMs", 3000}});
    const ws::SharedProofFiles::State state = load(shareAndOpen(record), 300ms);
    EXPECT_EQ(state.error, failureText(Cause::offline));
    EXPECT_EQ(requestsTo("/ledger/raw/" + record["txid"].get<std::string>()), 0);
}

TEST_F(SharedProofFilesTest, TheRealTimeOutIsFifteenSeconds) {
    // A full archive goes straight to the gateway, so a single time-out is measured: the default
    // 15 s end one second before the delayed reply.
    const nlohmann::ordered_json record = anchoredRecord(true);
    fault({{"path", "/ledger/raw/" + record["txid"].get<std::string>()}, {"delayMs", 16000}});
    const ws::SharedProofFiles::State state = load(shareAndOpen(record));
    // The gateway would answer with the archive after 16 s: the time-out came first.
    EXPECT_EQ(state.error, failureText(Cause::offline));
}

TEST_F(SharedProofFilesTest, ALateResultAfterTheDetailsClosedChangesNothing) {
    const nlohmann::ordered_json record = anchoredRecord(false);
    // The delay keeps the reply away until the loader has been destroyed.
    fault({{"path", "/vault/download/" + record["fileHash"].get<std::string>()}, {"delayMs", 500}});
    auto files = std::make_unique<ws::SharedProofFiles>(shareAndOpen(record), partsOfB());
    int changes = 0;
    QObject::connect(files.get(), &ws::SharedProofFiles::changed, [&] { ++changes; });
    bool ended = false;
    // The lambda takes its references as parameters because those are kept in the coroutine's
    // frame. Captures would belong to the temporary lambda, which is gone once this statement
    // ends, while the coroutine is still suspended.
    [](ws::SharedProofFiles& loading, bool& done) -> QCoro::Task<> {
        co_await loading.loadSharedProofFiles();
        done = true;
    }(*files, ended);
    // The coroutine runs at once up to its first suspension, so the loading state is already set
    // here.
    EXPECT_TRUE(files->state().isLoading);
    files.reset();
    // The load runs to its end and touches nothing of the details that are gone.
    EXPECT_TRUE(quorvantis::testing::waitUntil([&] { return ended; }, 30000));
    // The one change is the start of loading; a result delivered late would have made it two.
    EXPECT_EQ(changes, 1);
}

TEST_F(SharedProofFilesTest, ExtractsEveryFileIntoTheChosenFolder) {
    const ws::WorkspaceBundleMetadata metadata = shareAndOpen(anchoredRecord(false));
    QWidget host;
    host.resize(600, 400);
    host.show();
    ws::SharedProofFiles files(metadata, partsOfB());
    // Nothing has been loaded yet, so the extraction reports that there is nothing to extract.
    runTask(files.extractSharedProofFiles(host));
    EXPECT_EQ(quorvantis::framework::SnackBar::current(host)->text(),
              B().localisation.tr("ui.workspace_vault_screen.aucun_fichier_chiffre_a_extraire"));
    runTask(files.loadSharedProofFiles(), 60000);
    ASSERT_EQ(files.state().fileNames, kSharedNames);

    // Cancelled: nothing written, nothing said.
    quorvantis::framework::SnackBar::current(host)->dismiss();
    // No folder has been queued in the scripted selector, which counts as a cancelled dialog. The
    // earlier snack bar was dismissed, so a null one shows that no new message appeared.
    runTask(files.extractSharedProofFiles(host));
    EXPECT_EQ(quorvantis::framework::SnackBar::current(host), nullptr);

    QTemporaryDir into;
    // The trailing slash checks that a folder given in this form still receives the files
    // directly.
    selector().folders.push_back(into.path() + QStringLiteral("/"));
    runTask(files.extractSharedProofFiles(host));
    EXPECT_EQ(quorvantis::framework::SnackBar::current(host)->text(),
              B().localisation.tr("ui.workspace_vault_screen.extraction_reussie_fichier_s_extrait",
                                  {{QStringLiteral("savedCount"), QStringLiteral("4")}}));
    QFile second(into.filePath(QStringLiteral("a (2).txt")));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), QByteArray("second\n"));
    EXPECT_EQ(selector().folderTitles.back(),
              B().localisation.tr("ui.workspace_vault_screen.choisir_le_dossier_d_extraction"));
}

// Runs an extraction to its end while the test answers the desktop's folder dialog.
QCoro::Task<> extractInto(ws::SharedProofFiles& files, QWidget& host, bool& done) {
    // Host, files and flag are held by reference across the suspension, so the test must wait for
    // done before it leaves their scope.
    co_await files.extractSharedProofFiles(host);
    done = true;
}

TEST_F(SharedProofFilesTest, SavedThroughTheDesktopsFolderDialogTheFilesAreTheArchivesOwn) {
    // The plugin answers at the host end of B's hub and the selector asks through B's module, so
    // this case goes through a real dialog instead of the scripted one.
    quorvantis::runner::FileSelectorPlugin plugin{B().hub.hostEnd()};
    quorvantis::framework::FileSelector dialogs{B().module};
    ws::SharedProofFiles::Parts parts = partsOfB();
    // Both dialog objects are declared before files, so they outlive the loader that keeps this
    // pointer.
    parts.fileSelector = &dialogs;
    ws::SharedProofFiles files(shareAndOpen(anchoredRecord(false)), parts);
    runTask(files.loadSharedProofFiles(), 60000);
    ASSERT_EQ(files.state().fileNames, kSharedNames);
    QWidget host;
    host.resize(600, 400);
    host.show();
    QTemporaryDir parent;
    const QString into = parent.filePath(QStringLiteral("choisi"));
    ASSERT_TRUE(QDir().mkpath(into));
    const char* dialogName = quorvantis::runner::FileSelectorPlugin::kDialogName;

    // Cancelled in the dialog: nothing written, nothing said.
    bool done = false;
    // The task is not awaited: the extraction stays suspended on its dialog while the test goes on
    // to find and answer it.
    extractInto(files, host, done);
    QFileDialog* dialog = quorvantis::testing::shownFileDialog(dialogName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(),
              B().localisation.tr("ui.workspace_vault_screen.choisir_le_dossier_d_extraction"));
    quorvantis::testing::pressFileDialogButton(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return done; }, 30000));
    EXPECT_EQ(quorvantis::framework::SnackBar::current(host), nullptr);
    EXPECT_TRUE(QDir(into).isEmpty());

    // Without this reset the next wait would be satisfied by the cancelled run.
    done = false;
    extractInto(files, host, done);
    quorvantis::testing::chooseInFileDialog(quorvantis::testing::shownFileDialog(dialogName), parent.path(),
                                            QStringLiteral("choisi"), QDialogButtonBox::Open);
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return done; }, 30000));
    EXPECT_EQ(quorvantis::framework::SnackBar::current(host)->text(),
              B().localisation.tr("ui.workspace_vault_screen.extraction_reussie_fichier_s_extrait",
                                  {{QStringLiteral("savedCount"), QStringLiteral("4")}}));

    // The archive's entries as Python's zipfile reads the fixture, in order, against sha256sum of the saved.
    const auto python = quorvantis::testing::PythonRunner::find({QStringLiteral("zipfile")});
    ASSERT_TRUE(python.has_value());
    const auto digests =
        python->run(QStringLiteral(R"(
import hashlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        if not info.is_dir():
            print(hashlib.sha256(z.read(info)).hexdigest())
)"),
                    {QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/decrypt/repeated.zip")});
    ASSERT_EQ(digests.exitCode, 0) << digests.err.toStdString();
    // Trimming removes the final newline, which would otherwise add an empty fifth element to the
    // split.
    const QList<QByteArray> originals = digests.out.trimmed().split('\n');
    ASSERT_EQ(originals.size(), kSharedNames.size());
    for (qsizetype i = 0; i < kSharedNames.size(); ++i) {
        SCOPED_TRACE(kSharedNames[i].toStdString());
        QProcess sum;
        sum.start(QStringLiteral("sha256sum"), {QDir(into).filePath(kSharedNames[i])});
        ASSERT_TRUE(sum.waitForFinished(30000));
        // sha256sum prints the digest before the file name; 256 bits make 64 hex digits.
        EXPECT_EQ(sum.readAllStandardOutput().left(64), originals[i]);
    }
}

TEST_F(SharedProofFilesTest, HostileNamesAreRefusedAndCountedTheOthersWrittenIntoSubFolders) {
    const auto python = quorvantis::testing::PythonRunner::find({QStringLiteral("zipfile")});
    ASSERT_TRUE(python.has_value());
    // The raw string passes backslashes on unchanged, so Python reads "C:\\x" and stores the name
    // C:\x. The zip is written to the binary stdout buffer to keep its bytes intact.
    const auto zip = python->run(QStringLiteral(R"(
import io, sys, zipfile
out = io.BytesIO()
with zipfile.ZipFile(out, "w") as archive:
    archive.writestr("files/sous/dossier/note.txt", b"note\n")
    archive.writestr("../x", b"dehors\n")
    archive.writestr("C:\\x", b"lecteur\n")
sys.stdout.buffer.write(out.getvalue())
)"));
    ASSERT_EQ(zip.exitCode, 0) << zip.err.toStdString();
    // This is the password shareAndOpen passes by default, so B can open the archive.
    const QByteArray archive =
        runTask(quorvantis::identity::ArchiveService::encryptArchiveV2(QString::fromUtf8(kPassword), zip.out),
                kArchiveMs)
            .bytes;
    ws::SharedProofFiles files(shareAndOpen(anchoredRecord(false, archive)), partsOfB());
    runTask(files.loadSharedProofFiles(), 60000);
    // The load itself succeeds with such names inside; they are refused at extraction.
    ASSERT_EQ(files.state().error, std::nullopt) << files.state().error->toStdString();
    QTemporaryDir parent;
    // The chosen folder lies one level below parent, so an entry ../x that was let through would
    // appear as parent/x, where the test looks for it.
    const QString into = parent.filePath(QStringLiteral("choisi"));
    ASSERT_TRUE(QDir().mkpath(into));
    selector().folders.push_back(into);
    QWidget host;
    host.resize(600, 400);
    host.show();
    runTask(files.extractSharedProofFiles(host));
    // One file saved and two refused, reported as two sentences in one message.
    EXPECT_EQ(quorvantis::framework::SnackBar::current(host)->text(),
              B().localisation.tr("ui.workspace_vault_screen.extraction_reussie_fichier_s_extrait",
                                  {{QStringLiteral("savedCount"), QStringLiteral("1")}}) +
                  QLatin1Char(' ') +
                  B().localisation.tr("ui.workspace_vault_screen.fichiers_refuses",
                                      {{QStringLiteral("refusedCount"), QStringLiteral("2")}}));
    // The leading files/ is dropped and the rest of the path is rebuilt:
    // files/sous/dossier/note.txt becomes sous/dossier/note.txt.
    QFile note(into + QStringLiteral("/sous/dossier/note.txt"));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(note.readAll(), QByteArray("note\n"));
    EXPECT_FALSE(QFile::exists(parent.filePath(QStringLiteral("x"))));
    EXPECT_EQ(QDir(into).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("sous")});
}

// The shared pipeline as the module makes it: without the environment file the vault is not asked.
TEST_F(SharedProofFilesTest, WithoutTheEnvironmentFileTheVaultIsNotAsked) {
    const ws::WorkspaceBundleMetadata metadata = shareAndOpen(anchoredRecord(false));
    const std::string vault =
        "/vault/download/" + metadata.notarisationMap->at("fileHash").get<std::string>();
    // An environment that was never loaded stops the load before the vault, whereas one parsed
    // from an empty text lets it go ahead.
    const struct {
        const char* name;
        std::optional<quorvantis::framework::Environment> environment;
        std::optional<QString> error;
        int vaultRequests;
    } cases[] = {
        {"never_loaded", std::nullopt, failureText(Cause::environmentNotLoaded), 0},
        {"loaded_without_the_key", quorvantis::framework::Environment::parse(QString()), std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The request log keeps growing across the rows, so each row counts from its own start.
        const int before = requestsTo(vault);
        // Each row gets a container of its own, so a pipeline built under one environment is not
        // reused for the next.
        quorvantis::framework::state::ProviderContainer scope(
            {quorvantis::framework::hostedAuthProvider.overrideWithValue(&B().auth),
             quorvantis::shell::backendAccessProvider.overrideWithValue(&backendAccess),
             quorvantis::shell::backendOriginProvider.overrideWithValue(origin),
             quorvantis::proofs::proofArchiveSourceProvider.overrideWithValue(
                 std::make_shared<const quorvantis::proofs::ProofArchiveSource>(
                     quorvantis::proofs::ProofArchiveSource::Parts{documentsOfB.path(), origin,
                                                                   origin + QStringLiteral("/ledger")})),
             quorvantis::framework::environmentProvider.overrideWithValue(c.environment)});
        // The pipeline is read from its provider and not taken from partsOfB, which puts the
        // application's own wiring under test.
        ws::SharedProofFiles files(metadata, {scope.read(quorvantis::proofs::sharedArchiveDecryptionProvider),
                                              &B().localisation, &selector()});
        runTask(files.loadSharedProofFiles(), 60000);
        EXPECT_EQ(files.state().error, c.error);
        EXPECT_EQ(files.state().fileNames.isEmpty(), c.error.has_value());
        EXPECT_EQ(requestsTo(vault) - before, c.vaultRequests);
    }
}

} // namespace QV_UNIT_ID
} // namespace
