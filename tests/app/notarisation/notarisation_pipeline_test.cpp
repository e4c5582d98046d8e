#include "../../support/python_runner.h"
#include "../../support/qt_printers.h"
#include "errors/app_exception.h"
#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_snapshot.h"
#include "hosted/documents/get_options.h"
#include "hosted/documents/query_snapshot.h"
#include "identity/pqc/pqc_service.h"
#include "identity/services/archive_service.h"
#include "notarisation_backend_fixture.h"
#include "vault/records/encrypted_metadata_model.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace documents = quorvantis::framework::documents;
using namespace quorvantis::notarisation;
using quorvantis::framework::AppException;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Two minutes in milliseconds, given to the tasks that package, encrypt or decrypt a whole
// archive.
constexpr int kPipelineMs = 120000;

// What the stand-in saw of an anchoring, what it keeps, and what this machine keeps of the proof.
class PipelineFixture : public quorvantis::testing::NotarisationBackendFixture {
public:
    // What a case may change before the run.
    void putAnchoring(const nlohmann::json& settings) {
        // A fatal assertion in a helper leaves only that helper: a refused setting marks the test
        // as failed, but the caller still goes on with the run.
        ASSERT_EQ(backend.put("/control/anchoring", settings).status, 200);
    }
    // The fault is tied to "/anchor", so a full archive, which goes to "/anchor-full", would not
    // meet it.
    void replaceAnchoringReply(int status, const std::string& body) {
        addFault({{"path", "/anchor"}, {"status", status}, {"body", body}});
    }
    // Clearing signedIn matters as much as signing out, since the checks after the run use it to
    // decide whether storage keys carry the uid.
    void signOut() {
        runTask(auth.signOut());
        signedIn = false;
    }
    void stopStandIn() { backend.server->stop(); }
    // The limit is set first and the repository rebuilt after it, so that the one used by the run
    // is made with the new value.
    void shortenInactivityLimit(std::chrono::milliseconds limit) {
        inactivityLimit = limit;
        repository = makeRepository();
    }
    void failBoxWrites() { box->failWrites = true; }
    // The documents folder becomes a file of its name: no archive can be written in it, whoever runs.
    void blockArchiveWrites() {
        // The folder has to go first, because a path that is still a directory cannot be opened
        // for writing as a file.
        ASSERT_TRUE(QDir(documentsFolder.path()).removeRecursively());
        QFile blocker(documentsFolder.path());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        // Reached only when both assertions passed, so the destructor removes nothing but a file
        // created here.
        m_blockedArchives = true;
    }
    // The inherited documentsFolder still exists at this point, since base class members are
    // destroyed after this body has run.
    ~PipelineFixture() override {
        if (m_blockedArchives) {
            QFile::remove(documentsFolder.path());
        }
    }
    // Public because the lambdas of the case table build expected messages from outside the class.
    QString tr(const char* key,
               std::initializer_list<quorvantis::framework::Localisation::NamedArgument> named = {}) {
        return localisation.tr(key, named);
    }
    // Returns what follows the prefix in the first matching log line. Without such a line it
    // returns a marker text, so a comparison fails with a readable reason.
    QString backendErrorBody() const {
        for (const QString& line : logLines) {
            if (line.startsWith(QStringLiteral("[NOTARISATION] Backend error: "))) {
                // The prefix is 30 characters long, its final space included; this number has to
                // follow any change to the text above.
                return line.mid(30);
            }
        }
        return QStringLiteral("<no backend error line>");
    }

protected:
    // Holds the files the user is supposed to have picked, apart from documentsFolder where the
    // archives go, so that listing the latter shows only what the pipeline wrote.
    QTemporaryDir chosen;

    // Creates the parent folders as well, which lets two files share a base name under "a" and
    // "b".
    QString writeFile(const QString& relative, const QByteArray& bytes) {
        const QString path = chosen.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are sure to be on disk only once the local QFile is destroyed on return, which
        // happens before a caller can use the path.
        file.write(bytes);
        return path;
    }
    // Two of the three files are called report.pdf in different folders, which forces the
    // packaging to tell them apart. The accents in the texts show any step that would mishandle
    // UTF-8.
    NotarisationInput input() {
        NotarisationInput in;
        in.files = {
            writeFile(QStringLiteral("a/report.pdf"), QByteArray("%PDF-1.7 première version").repeated(300)),
            writeFile(QStringLiteral("b/report.pdf"), QByteArray("%PDF-1.7 seconde version").repeated(200)),
            writeFile(QStringLiteral("notes.txt"), QByteArray("Réunion du 3 mars\n"))};
        in.title = QStringLiteral("Contrat « été »");
        in.description = QStringLiteral("Trois pièces");
        in.fileName = QStringLiteral("archive_%1.zip").arg(now);
        in.password = QStringLiteral("secret-pass-1");
        in.recoveryPhrase = QString::fromLatin1(kPhrase);
        return in;
    }
    // The name is built from the fingerprint of the encrypted archive, not of the picked files, so
    // it can be worked out from a record alone.
    QString vaultPath(const QString& fileHash) const {
        return documentsFolder.filePath(QStringLiteral("vault_") + fileHash + QStringLiteral(".bin"));
    }
    // Gives an empty array when the file cannot be opened, so a missing archive shows up as a size
    // or content mismatch.
    QByteArray vaultBytes(const QString& fileHash) const {
        QFile file(vaultPath(fileHash));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<quorvantis::backend::RequestLog::Entry>
    anchorings(const std::string& path = "/anchor") const {
        return backend.server->requests().to(path);
    }
    // The message of a failed notarisation, or "<none>".
    QString failureOf(NotarisationInput in, std::optional<NotarisationRecord>& made) {
        try {
            made = runTask(repository->createNotarisation(std::move(in)), kPipelineMs);
        } catch (const AppException& error) {
            return error.message();
        }
        return QStringLiteral("<none>");
    }
    bool m_blockedArchives = false;

    // Builds the text from the same translation key as the user's message, so a rewording of the
    // translation does not break the cases.
    QString failedAnchoring(const QString& e) const {
        return localisation.tr("ui.notarisation_repository.echec_de_l_ancrage_blockchain",
                               {{QStringLiteral("e"), e}});
    }
};

TEST_F(PipelineFixture, ARealRunAnchorsCachesSavesAndBacksUpTheProof) {
    const NotarisationInput in = input();
    // Announced before the run because the backup may still be under way when the record is
    // returned, as the wait further down allows for.
    expectBackups(1);
    const NotarisationRecord record = runTask(repository->createNotarisation(in), kPipelineMs);

    ASSERT_EQ(record.status, NotarisationStatus::anchored);
    // Fatal, because the ledger lookup below dereferences txid.
    ASSERT_TRUE(record.txid && !record.txid->isEmpty());
    EXPECT_EQ(record.id, record.fileHash);
    EXPECT_EQ(record.fileName, in.fileName);
    EXPECT_EQ(record.timestamp, now);
    EXPECT_EQ(record.pqcAlgorithm, QStringLiteral("ML-DSA-87"));
    EXPECT_EQ(record.timestampStatus, QStringLiteral("ok"));
    EXPECT_TRUE(record.tsSignatureB64 && record.tsCertificatePdfB64 && record.tsaProvider &&
                record.timestampedAt);
    // The default reply does not fill these fields. The table's assurance cases make the server
    // send two of them.
    EXPECT_FALSE(record.directoryId || record.timestampAddendumTxid || record.assuranceLevel ||
                 record.hardwareSecurityLevel || record.hardwareSealPublicJson);

    // The request as the stand-in received it.
    const auto sent = anchorings();
    // Exactly one request: a second would anchor the same proof twice. The fatal form also
    // protects the sent[0] accesses.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].header("X-Firebase-AppCheck"), quorvantis::testing::FixedAppCheckToken::kToken);
    // The request log holds a fingerprint of this header rather than the token, so the expected
    // value goes through the same function.
    EXPECT_EQ(sent[0].header("Authorization"), quorvantis::backend::RequestLog::fingerprint(
                                                   "Bearer " + runTask(auth.idToken()).toStdString()));
    // Json is the ordered variant, which keeps the keys as they were sent. The comparison below
    // therefore checks their order too; the default nlohmann type would sort them.
    const Json body = Json::parse(sent[0].body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"fileBytesB64", "fileHash", "signature", "publicKey", "pqcAlgorithm",
                                        "fileName", "title", "description", "fileSize"}));
    // The picked files' bytes, whose cost the screen showed, not the archive's.
    qint64 picked = 0;
    // With UTF-8 sources this gives 26 × 300 + 24 × 200 + 19 = 7800 + 4800 + 19 = 12619 bytes.
    for (const QString& path : in.files) {
        picked += QFileInfo(path).size();
    }
    EXPECT_EQ(body["fileSize"], picked);
    const QByteArray vault = vaultBytes(record.fileHash);
    // The payload sent and the archive kept on disk have to be the same bytes, otherwise the local
    // copy would not match the anchored fingerprint.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(body["fileBytesB64"].get<std::string>())),
              vault);
    EXPECT_EQ(body["fileName"], in.fileName.toStdString());
    EXPECT_EQ(body["title"], in.title.toStdString());
    EXPECT_EQ(body["signature"], record.signature.toStdString());
    // The signature covers the 32 raw bytes of the hash, not its 64 hexadecimal characters, hence
    // the fromHex.
    EXPECT_TRUE(quorvantis::identity::PqcService().verifyPqcSignature(
        record.pqcAlgorithm, QByteArray::fromHex(record.fileHash.toLatin1()), record.publicKey,
        record.signature));

    // One fingerprint everywhere: the file on disk, the record and the ledger's transaction.
    EXPECT_EQ(record.fileSize, vault.size());
    // An external tool recomputes the fingerprint, so an error in the program's own hashing could
    // not cancel itself out.
    QProcess sha256sum;
    sha256sum.start(QStringLiteral("sha256sum"), {vaultPath(record.fileHash)});
    ASSERT_TRUE(sha256sum.waitForFinished(30000));
    // The output is 64 hexadecimal digits followed by the file name, so only the first 64
    // characters are compared.
    EXPECT_EQ(sha256sum.readAllStandardOutput().left(64), record.fileHash.toLatin1());
    const auto ledger = backend.client->Get(("/ledger/raw/" + record.txid->toStdString()).c_str());
    ASSERT_TRUE(ledger);
    EXPECT_EQ(Json::parse(ledger->body)["fileHash"], record.fileHash.toStdString());

    // The archive opened by independent readers: the reference decrypter, then Python's zipfile.
    const auto python = PythonRunner::find(
        {QStringLiteral("argon2"), QStringLiteral("cryptography"), QStringLiteral("zipfile")});
    // Missing Python modules fail the test instead of skipping it, so the format check cannot drop
    // out unnoticed.
    ASSERT_TRUE(python) << "python3-argon2 and python3-cryptography are needed for this check";
    const QString zipPath = chosen.filePath(QStringLiteral("opened.zip"));
    // The script runs the reference decrypter in a child interpreter, writes the resulting ZIP to
    // the fourth argument and prints one JSON object. With check=True a failed decryption raises,
    // which ends in a nonzero exit code. The upper 16 bits of external_attr hold the Unix mode,
    // and only metadata.json is returned in full.
    const QString script = QStringLiteral(R"(
import hashlib, json, subprocess, sys, zipfile
plain = subprocess.run([sys.executable, sys.argv[1], "decrypt", sys.argv[2], sys.argv[3]], check=True,
                       capture_output=True).stdout
open(sys.argv[4], "wb").write(plain)
with zipfile.ZipFile(sys.argv[4]) as z:
    print(json.dumps({"testzip": z.testzip(), "entries": [{
        "name": i.filename, "method": i.compress_type, "mode": i.external_attr >> 16,
        "sha256": hashlib.sha256(z.read(i)).hexdigest(), "hex": z.read(i).hex() if i.filename == "metadata.json" else ""
    } for i in z.infolist()]}))
)");
    const auto opened = python->run(
        script, {QStringLiteral(QV_ARCHIVE_REFERENCE), vaultPath(record.fileHash), in.password, zipPath});
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    const auto report = nlohmann::json::parse(opened.out.toStdString());
    // testzip gives the name of the first damaged entry, or None, here null, when every checksum
    // matches.
    EXPECT_TRUE(report["testzip"].is_null());
    // Entries follow the order of selection, and the second report.pdf becomes "report (2).pdf"
    // instead of replacing the first.
    const std::vector<std::pair<std::string, QString>> expected = {{"files/report.pdf", in.files[0]},
                                                                   {"files/report (2).pdf", in.files[1]},
                                                                   {"files/notes.txt", in.files[2]}};
    // Three picked files plus metadata.json, which comes last and is read below as entry 3.
    ASSERT_EQ(report["entries"].size(), 4u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const auto& entry = report["entries"][i];
        EXPECT_EQ(entry["name"], expected[i].first);
        // Method 8 is deflate in the ZIP format. The octal mode below is a regular file, readable
        // by all and writable by its owner.
        EXPECT_EQ(entry["method"], 8);
        EXPECT_EQ(entry["mode"], 0100644);
        QFile original(expected[i].second);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(
            entry["sha256"],
            QCryptographicHash::hash(original.readAll(), QCryptographicHash::Sha256).toHex().toStdString());
    }
    const auto& metadata = report["entries"][3];
    EXPECT_EQ(metadata["name"], "metadata.json");
    EXPECT_EQ(metadata["mode"], 0100644);
    // Compared byte for byte, so key order, the absence of spaces and accents written as plain
    // UTF-8 rather than escapes are all part of the check.
    const QByteArray expectedMetadata =
        QStringLiteral(R"({"title":"Contrat « été »","description":"Trois pièces","timestamp":%1,)"
                       R"("anchoringType":"proofOnly","pqcAlgorithm":"ML-DSA-87"})")
            .arg(now)
            .toUtf8();
    EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(metadata["hex"].get<std::string>())),
              expectedMetadata);

    // What this machine keeps: the password, the record, and, once the backup is done, the cloud copy.
    EXPECT_EQ(box->value("proof_password_" + record.fileHash + "_" + uid), in.password);
    const auto local = repository->loadNotarisations();
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0], record);
    ASSERT_TRUE(waitUntil(
        [&] { return logged("[NOTARISATION] Zero-Trust metadata backup succeeded for: " + record.fileHash); },
        20000));
    // Source::server asks for the document held by the server, so a copy in a local cache cannot
    // satisfy the check.
    const auto backup = quorvantis::vault::EncryptedMetadataModel::fromMap(
        runTask(bundleDocument(record.fileHash).get(documents::GetOptions{documents::Source::server}))
            .data());
    // The key is derived again from the recovery phrase alone, as a user would have to do on
    // another machine.
    const QByteArray key = runTask(crypto->deriveMnemonicKey(QString::fromLatin1(kPhrase)));
    const Json restored =
        Json::parse(runTask(crypto->decryptMetadataString(backup.encryptedMetadata, key)).toStdString());
    EXPECT_EQ(restored["notarisationMap"], record.toMap());
    // The backup has to carry the archive's password too: the record by itself would not open the
    // archive.
    EXPECT_EQ(restored["filePassword"], in.password.toStdString());

    // The password is stored before anything is sent, and the archive is cached after the relay.
    // Other lines may stand between these.
    const QStringList order = {
        "[NOTARISATION] Packaging files in ZIP bundle...",
        "[NOTARISATION] Encrypting archive (format v2, Argon2id + AES-256-GCM)...",
        "[NOTARISATION] Saved decryption password securely under key: proof_password_" + record.fileHash +
            "_" + uid,
        "[NOTARISATION] Signing control hash (ML-DSA-87)...",
        "[NOTARISATION] Relaying encrypted payload to backend...",
        "[NOTARISATION] Encrypted archive cached locally at: " + vaultPath(record.fileHash)};
    // Starting at -1 lets the first line sit at index 0. A line that is absent gives -1 from
    // indexOf, which is never greater than the previous position, so it fails as well.
    qsizetype at = -1;
    for (const QString& line : order) {
        const qsizetype found = logLines.indexOf(line);
        EXPECT_GT(found, at) << line.toStdString();
        at = found;
    }
}

// The chosen files are read off the interface thread. The file is a named pipe: once the reading has
// opened it, its writer posts an event to the interface thread and writes only when that event has been
// handled, or after a long while when the interface thread never turns.
TEST_F(PipelineFixture, TheChosenFilesAreReadWhileTheInterfaceThreadTurns) {
    const QString pipe = chosen.filePath(QStringLiteral("scan.pdf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // 36 × 2000 = 72000 bytes, more than the 65536 a Linux pipe holds by default, so the writer
    // finishes only if the reader keeps draining it.
    const QByteArray bytes = QByteArray("%PDF-1.7 lu sans bloquer l'interface").repeated(2000);
    std::mutex mutex;
    std::condition_variable turned;
    bool handled = false;
    bool handledWhileRead = false;
    // Created on the test's thread, so an event queued for it runs there, when runTask turns the
    // event loop.
    QObject receiver;
    // Declared after everything it captures, so if the test leaves early the thread is joined
    // before those objects are destroyed.
    std::jthread writer([&] {
        QFile end(pipe);
        // Opening a named pipe for writing blocks until someone opens it for reading; passing this
        // line therefore means that the pipeline has begun on the file.
        if (!end.open(QIODevice::WriteOnly)) {
            return;
        }
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                const std::lock_guard lock(mutex);
                handled = true;
                turned.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(mutex);
        // Returns the predicate's value: true once the event was handled, false after 30 seconds.
        // If the interface thread were itself stuck reading the pipe, it could not handle the
        // event. The bytes are written in both cases, so the run ends and the assertion reports
        // the failure instead of hanging.
        handledWhileRead = turned.wait_for(lock, std::chrono::seconds(30), [&] { return handled; });
        // Released before the write, which may block, so that an event handled late can still take
        // the mutex.
        lock.unlock();
        end.write(bytes);
    });
    NotarisationInput in = input();
    in.files = {pipe};
    in.fileName = QStringLiteral("scan.pdf");
    // A draft goes through the same reading and packaging without needing the server.
    in.saveAsDraft = true;
    expectBackups(1);
    const NotarisationRecord record = runTask(repository->createNotarisation(in), kPipelineMs);
    // Joining first makes handledWhileRead readable here without a data race.
    writer.join();
    EXPECT_TRUE(handledWhileRead) << "the interface thread waited for the file";

    const QByteArray zip = runTask(
        quorvantis::identity::ArchiveService::decryptArchive(vaultBytes(record.fileHash), in.password),
        kPipelineMs);
    const quorvantis::identity::ZipArchive archive =
        runTask(quorvantis::identity::ArchiveService::decodeZipInWorker(zip));
    // The scanned file and metadata.json.
    ASSERT_EQ(archive.entries.size(), 2u);
    EXPECT_EQ(archive.entries[0].name, QStringLiteral("files/scan.pdf"));
    EXPECT_EQ(archive.entries[0].bytes, bytes);
}

// One way for a notarisation to go, from a fresh stand-in and a signed-in user.
struct PipelineCase {
    const char* name;
    // Called once the default input exists and before the run, so it may change both the fixture
    // and the input.
    std::function<void(PipelineFixture&, NotarisationInput&)> arrange;
    // The first two return a record without an error. The other three throw: draftAfterFailure
    // still leaves a draft, anchoredNotSaved leaves the proof on the ledger and in the cloud but
    // not in the local list, and nothingSaved leaves no trace on this machine.
    enum class Outcome { anchored, draft, draftAfterFailure, anchoredNotSaved, nothingSaved } outcome;
    // The e of the failure message when it is known exactly; otherwise only "Exception: " is checked.
    std::function<QString(PipelineFixture&)> e;
    // The route whose requests are counted, and how many have to reach it. Failures that occur
    // once the server has been contacted still count one.
    std::string path = "/anchor";
    std::size_t requests = 1;
    // Called only for the anchored and draft outcomes, where a record was returned.
    std::function<void(const NotarisationRecord&)> check = {};
    // A part of the failure's text that tells which failure it was.
    const char* messageContains = "";
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const PipelineCase& c, std::ostream* out) {
    *out << c.name;
}

class PipelineOutcomes : public PipelineFixture, public ::testing::WithParamInterface<PipelineCase> {};

TEST_P(PipelineOutcomes, EachFailureLeavesADraftOrTheAnchoredProof) {
    const PipelineCase& c = GetParam();
    NotarisationInput in = input();
    c.arrange(*this, in);
    std::optional<NotarisationRecord> made;
    const QString message = failureOf(in, made);
    // Worked out after arrange, which may have signed the user out. The password key then ends
    // with the hash, without "_" and the uid, and the list key is plain "local_notarisations".
    const QString owner = signedIn ? QStringLiteral("_") + uid : QString();
    const QString listKey =
        signedIn ? QStringLiteral("local_notarisations_") + uid : QStringLiteral("local_notarisations");
    // Writes work again from here, so the checks below see what the run left and are not disturbed
    // by the fault itself.
    box->failWrites = false;
    if (c.outcome != PipelineCase::Outcome::nothingSaved) {
        expectBackups(1);
    }
    const auto local = repository->loadNotarisations();
    // A request the stand-in is still answering is logged once its route ends.
    EXPECT_TRUE(waitUntil([&] { return anchorings(c.path).size() == c.requests; }, 10000))
        << anchorings(c.path).size();

    // Cases that break go on to the shared checks at the end; those that return have an empty
    // local list and must not reach them.
    switch (c.outcome) {
    case PipelineCase::Outcome::anchored:
    case PipelineCase::Outcome::draft: {
        EXPECT_EQ(message, QStringLiteral("<none>"));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->isDraft(), c.outcome == PipelineCase::Outcome::draft);
        ASSERT_EQ(local.size(), 1u);
        EXPECT_EQ(local[0], *made);
        if (c.check) {
            c.check(*made);
        }
        break;
    }
    case PipelineCase::Outcome::draftAfterFailure: {
        ASSERT_EQ(local.size(), 1u) << message.toStdString();
        const NotarisationRecord& draft = local[0];
        EXPECT_TRUE(draft.isDraft());
        // A failed anchoring leaves a pending draft free of timestamp data, even when the server
        // did anchor and only its reply was lost.
        EXPECT_EQ(draft.status, NotarisationStatus::pending);
        EXPECT_FALSE(draft.tsSignatureB64 || draft.timestampStatus || draft.assuranceLevel);
        if (c.e) {
            EXPECT_EQ(message, failedAnchoring(c.e(*this)));
        } else {
            // A prefix comparison works because the translated message ends with its e argument.
            EXPECT_TRUE(message.startsWith(failedAnchoring(QStringLiteral("Exception: "))))
                << message.toStdString();
        }
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.messageContains))) << message.toStdString();
        EXPECT_TRUE(loggedStartingWith("[NOTARISATION] Upload failed, falling back to saving local draft: "));
        break;
    }
    case PipelineCase::Outcome::anchoredNotSaved: {
        EXPECT_TRUE(local.empty());
        // The ledger id reaches the user, and the cloud copy holds the anchored record.
        ASSERT_TRUE(waitUntil(
            [&] { return loggedStartingWith("[NOTARISATION] Zero-Trust metadata backup succeeded"); },
            20000));
        // The call threw, so the fingerprint is not known here. The user's whole collection is
        // read instead and must hold a single document.
        const auto documentsOfUser = runTask(
            documentStore.collection(QStringLiteral("users/") + uid + QStringLiteral("/bundles")).get());
        ASSERT_EQ(documentsOfUser.size(), 1);
        const auto model =
            quorvantis::vault::EncryptedMetadataModel::fromMap(documentsOfUser.docs()[0].data());
        const QByteArray key = runTask(crypto->deriveMnemonicKey(QString::fromLatin1(kPhrase)));
        const auto record = NotarisationRecord::fromMap(
            Json::parse(runTask(crypto->decryptMetadataString(model.encryptedMetadata, key))
                            .toStdString())["notarisationMap"]);
        EXPECT_FALSE(record.isDraft());
        EXPECT_TRUE(message.contains(*record.txid)) << message.toStdString();
        // With an empty e the message stops just before the error text, which gives the expected
        // beginning whatever the save error says.
        EXPECT_TRUE(message.startsWith(
            localisation.tr("ui.notarisation_repository.ancre_mais_sauvegarde_locale_echouee",
                            {{QStringLiteral("txid"), *record.txid}, {QStringLiteral("e"), QString()}})));
        // The archive was written in full even though the record could not be stored.
        EXPECT_EQ(vaultBytes(record.fileHash).size(), record.fileSize);
        return;
    }
    case PipelineCase::Outcome::nothingSaved:
        EXPECT_NE(message, QStringLiteral("<none>"));
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.messageContains))) << message.toStdString();
        EXPECT_TRUE(local.empty());
        // When the folder was replaced by a file, entryList also gives an empty list.
        EXPECT_TRUE(QDir(documentsFolder.path()).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(box->readBoxString(listKey));
        return;
    }
    // After a failure made is empty and local[0] is the draft, whose presence was asserted above.
    const NotarisationRecord& kept = made ? *made : local[0];
    EXPECT_EQ(vaultBytes(kept.fileHash).size(), kept.fileSize);
    EXPECT_EQ(box->value(QStringLiteral("proof_password_") + kept.fileHash + owner), in.password);
    EXPECT_TRUE(box->readBoxString(listKey));
}

const QString kLedgerId = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");

// Entries are positional, in the order of PipelineCase. An empty e means that only the beginning
// of the message is checked, and omitted trailing fields keep their defaults: one request on
// "/anchor".
const std::vector<PipelineCase> kCases = {
    {"asked_for_draft",
     [](PipelineFixture&, NotarisationInput& in) { in.saveAsDraft = true; },
     PipelineCase::Outcome::draft,
     {},
     "/anchor",
     0},
    {"full_archive",
     [](PipelineFixture&, NotarisationInput& in) {
         in.anchoringType = AnchoringType::fullArchive;
         // Keeps only notes.txt. This anchoring type uses its own route, hence the different path
         // below.
         in.files = {in.files[2]};
         in.fileName = QStringLiteral("notes.txt");
     },
     PipelineCase::Outcome::anchored,
     {},
     "/anchor-full",
     1,
     [](const NotarisationRecord& record) {
         EXPECT_EQ(record.anchoringType, AnchoringType::fullArchive);
     }},
    {"assurance_codes_only",
     [](PipelineFixture& f, NotarisationInput&) {
         // The lower-case "n2" is dropped while "tee" is kept: each code is judged separately, and
         // an unaccepted one neither fails the anchoring nor affects the other.
         f.putAnchoring({{"assuranceLevel", "n2"}, {"hardwareSecurityLevel", "tee"}});
     },
     PipelineCase::Outcome::anchored,
     {},
     "/anchor",
     1,
     [](const NotarisationRecord& record) {
         EXPECT_EQ(record.assuranceLevel, std::nullopt);
         EXPECT_EQ(record.hardwareSecurityLevel, QStringLiteral("tee"));
     }},
    {"assurance_level_kept",
     [](PipelineFixture& f, NotarisationInput&) {
         // The reverse of the case before: "N2" is kept and "strongBox" is dropped.
         f.putAnchoring({{"assuranceLevel", "N2"}, {"hardwareSecurityLevel", "strongBox"}});
     },
     PipelineCase::Outcome::anchored,
     {},
     "/anchor",
     1,
     [](const NotarisationRecord& record) {
         EXPECT_EQ(record.assuranceLevel, QStringLiteral("N2"));
         EXPECT_EQ(record.hardwareSecurityLevel, std::nullopt);
     }},
    {"optional_field_of_wrong_kind",
     [](PipelineFixture& f, NotarisationInput&) {
         // A number where tsaProvider should be text only empties that field. The same mistake in
         // txid, tested further down, makes the whole anchoring fail.
         f.replaceAnchoringReply(200, R"({"txid":")" + kLedgerId.toStdString() +
                                          R"(","tsaProvider":5,"timestampStatus":"pending"})");
     },
     PipelineCase::Outcome::anchored,
     {},
     "/anchor",
     1,
     [](const NotarisationRecord& record) {
         EXPECT_EQ(record.txid, kLedgerId);
         EXPECT_EQ(record.tsaProvider, std::nullopt);
         EXPECT_EQ(record.timestampStatus, QStringLiteral("pending"));
     }},
    {"status_500",
     [](PipelineFixture& f, NotarisationInput&) {
         // The single request expected here also shows that a server error is not retried.
         f.putAnchoring({{"failures", 1}, {"status", 500}});
     },
     PipelineCase::Outcome::draftAfterFailure,
     [](PipelineFixture& f) {
         // Evaluated after the run, since the body quoted in the message is taken from the log
         // line written during it.
         return QStringLiteral("Exception: ") + f.tr("ui.notarisation_repository.ancrage_serveur_echoue",
                                                     {{QStringLiteral("statusCode"), QStringLiteral("500")},
                                                      {QStringLiteral("body"), f.backendErrorBody()}});
     }},
    {"no_txid",
     [](PipelineFixture& f, NotarisationInput&) {
         // A 200 reply without a txid counts as a failure, whatever else it contains.
         f.replaceAnchoringReply(200, R"({"timestampStatus":"ok"})");
     },
     PipelineCase::Outcome::draftAfterFailure,
     [](PipelineFixture& f) {
         return QStringLiteral("Exception: ") + f.tr("ui.notarisation_repository.l_ancrage_a_reussi_mais");
     },
     "/anchor", 1},
    {"txid_of_wrong_kind",
     [](PipelineFixture& f, NotarisationInput&) { f.replaceAnchoringReply(200, R"({"txid":42})"); },
     PipelineCase::Outcome::draftAfterFailure,
     {},
     "/anchor",
     1},
    {"reply_dropped_after_anchoring",
     [](PipelineFixture& f, NotarisationInput&) {
         // The server anchors and then drops the connection. The client cannot tell this from a
         // failure, so it keeps a draft.
         f.putAnchoring({{"dropAfterAnchoring", 1}});
     },
     PipelineCase::Outcome::draftAfterFailure,
     {}},
    {"signed_out", [](PipelineFixture& f, NotarisationInput&) { f.signOut(); },
     PipelineCase::Outcome::draftAfterFailure,
     [](PipelineFixture& f) {
         // The missing session is noticed before anything is sent, hence zero requests.
         return QStringLiteral("Exception: ") + f.tr("ui.notarisation_repository.utilisateur_non_connecte");
     },
     "/anchor", 0},
    {"stand_in_stopped",
     [](PipelineFixture& f, NotarisationInput&) { f.stopStandIn(); },
     PipelineCase::Outcome::draftAfterFailure,
     {},
     "/anchor",
     0},
    {"no_byte_for_too_long",
     [](PipelineFixture& f, NotarisationInput&) {
         // The client gives up after 300 ms, shown as 0.3 s, while the server answers after 2500
         // ms. Its request is logged only then, which the 10-second wait in the test body covers.
         f.shortenInactivityLimit(std::chrono::milliseconds(300));
         f.putAnchoring({{"delayMs", 2500}});
     },
     PipelineCase::Outcome::draftAfterFailure,
     {},
     "/anchor",
     1,
     {},
     "Aucune donnée échangée pendant 0.3 s"},
    {"local_save_failing_after_txid",
     [](PipelineFixture& f, NotarisationInput&) { f.failBoxWrites(); },
     PipelineCase::Outcome::anchoredNotSaved,
     {}},
    {"unreadable_file",
     [](PipelineFixture&, NotarisationInput& in) {
         // The other files are readable, yet one missing path stops the whole run before any
         // archive is written or request sent.
         in.files.append(in.files[0] + QStringLiteral(".missing"));
     },
     PipelineCase::Outcome::nothingSaved,
     {},
     "/anchor",
     0},
    // A draft whose archive cannot be written could never be anchored: no record claims it.
    {"draft_archive_not_written",
     [](PipelineFixture& f, NotarisationInput& in) {
         in.saveAsDraft = true;
         f.blockArchiveWrites();
     },
     PipelineCase::Outcome::nothingSaved,
     {},
     "/anchor",
     0,
     {},
     "Le brouillon n'a pas été enregistré : son archive chiffrée n'a pas pu être écrite sur cet appareil."},
    {"fallback_archive_not_written",
     [](PipelineFixture& f, NotarisationInput&) {
         // Two faults in a row: the server refuses, then the fallback draft cannot write its
         // archive. One request is therefore logged, but no record is kept.
         f.putAnchoring({{"failures", 1}, {"status", 500}});
         f.blockArchiveWrites();
     },
     PipelineCase::Outcome::nothingSaved,
     {},
     "/anchor",
     1,
     {},
     "Échec de l'ancrage blockchain, et aucun brouillon n'a pu être conservé"},
};

INSTANTIATE_TEST_SUITE_P(Table, PipelineOutcomes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PipelineCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique in
                             // the table and use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace QV_UNIT_ID
} // namespace
