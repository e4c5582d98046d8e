/*
 * Exercises what can happen to a web capture once it has been finalised: sending a kept draft to
 * the ledger again, checking a record against the ledger's copy, and packing the evidence ZIP. The
 * helpers obtain records by running the real finalisation, with or without a planted refusal of
 * the anchoring request. Tests then alter a record, its archive file or the backend's reply, and
 * compare the result with the stored list and with the requests the backend received. Order
 * matters throughout: limits in parts are changed before remake(), and faults are planted after
 * it. A last test covers file names and needs no backend.
 */
#include "../../support/python_runner.h"
#include "../../support/qt_printers.h"
#include "anchoring/stamped_proof.h"
#include "web_constat_service_fixture.h"

#include <QProcess>
#include <functional>

using quorvantis::testing::PythonRunner;
using quorvantis::testing::runTask;
using quorvantis::web_capture::WebConstat;
using quorvantis::web_capture::WebConstatService;
using quorvantis::web_capture::WebConstatStatus;
using quorvantis::web_capture::WebConstatVerification;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Captures made through the real finalisation: drafts (the anchoring refused) and anchored ones.
class WebConstatLedgerTest : public quorvantis::testing::WebConstatServiceFixture {
protected:
    // The 503 is planted before the finalisation sends its anchoring request, so the record comes
    // back as a draft while its encrypted archive stays on disk. The second remake() and the clock
    // step come after the capture, so a caller works on a draft that is already finished and
    // stored.
    WebConstat draft() {
        remake();
        addFault(
            {{"path", "/anchor-full"}, {"status", 503}, {"body", R"({"message":"Registre indisponible"})"}});
        WebConstat made = runTask(service->finalizeWebConstat(input()));
        EXPECT_EQ(made.status, WebConstatStatus::draft);
        remake();
        // Moves the test's clock by one second, so whatever the caller does next happens at a
        // later instant than this capture.
        now = now.addSecs(1);
        return made;
    }
    // Takes the same path as draft() but plants no refusal. Callers dereference the txid of the
    // record they get, which relies on the anchored status checked here.
    WebConstat anchored() {
        WebConstat made = runTask(service->finalizeWebConstat(input()));
        EXPECT_EQ(made.status, WebConstatStatus::anchored);
        now = now.addSecs(1);
        return made;
    }
    QString failureOf(QCoro::Task<WebConstat> task) {
        try {
            runTask(std::move(task));
            return QStringLiteral("<none>");
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    }
    // Makes the backend answer 200 with the given JSON for this transaction, so the service reads
    // an edited document where the anchored one would have been.
    void replaceLedgerReply(const QString& txid, const Json& reply) {
        addFault({{"path", "/ledger/raw/" + txid.toStdString()}, {"status", 200}, {"body", reply.dump()}});
    }
    // Reads the document straight from the backend, going round the service, so a test has the
    // ledger's real values to compare with or to edit. The record must carry a txid, because the
    // optional is dereferenced without a check.
    Json ledgerReply(const WebConstat& record) {
        const auto raw = backend.get("/ledger/raw/" + record.txid->toStdString());
        EXPECT_EQ(raw.status, 200);
        return Json::parse(raw.raw);
    }
};

TEST_F(WebConstatLedgerTest, ReanchoringSendsTheKeptArchiveOfADraft) {
    const WebConstat first = draft();
    // Counted after draft(), whose own refused attempt may already be in the list. The test then
    // asks for exactly one request more than this.
    const std::size_t before = anchorings().size();
    const WebConstat again = runTask(service->reanchorWebConstat(first));
    EXPECT_EQ(again.status, WebConstatStatus::anchored);
    ASSERT_TRUE(again.txid.has_value());
    EXPECT_FALSE(again.anchorError.has_value());
    // These four were settled when the capture was made. Anchoring again must carry them over,
    // since a new signature or timestamp would make it a different proof. Pairing each comparison
    // with a name lets a failure say which field moved.
    for (const auto& [name, same] :
         std::vector<std::pair<const char*, bool>>{{"fileHash", again.fileHash == first.fileHash},
                                                   {"signature", again.signature == first.signature},
                                                   {"title", again.title == first.title},
                                                   {"timestamp", again.timestamp == first.timestamp}}) {
        EXPECT_TRUE(same) << name;
    }
    const auto sent = anchorings();
    ASSERT_EQ(sent.size(), before + 1);
    const Json body = Json::parse(sent.back().body);
    // The name is built from the capture's own timestamp in milliseconds, not from the time of the
    // new attempt. A capture of 2026-12-16T10:00:00.000Z would be sent as
    // web_constat_1797415200000.bin.
    EXPECT_EQ(body["fileName"],
              "web_constat_" + std::to_string(first.timestamp.toMSecsSinceEpoch()) + ".bin");
    // The bytes sent must be those of the archive already on disk. Encrypting again would change
    // them, and they would no longer match the fingerprint that was signed.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(body["fileBytesB64"])),
              archiveBytes(first.fileHash));
    // The entry in the store has to be updated as well, or the capture would still be listed as a
    // draft after a restart.
    EXPECT_EQ(service->loadWebConstats()[0], again);

    // Anchored: returned as it is, nothing sent.
    EXPECT_EQ(runTask(service->reanchorWebConstat(again)), again);
    EXPECT_EQ(anchorings().size(), before + 1);
}

// Runs one table over failures found before anything is sent and failures that come back from the
// backend. Whatever the cause, the stored list must be the same text afterwards, so the user can
// try again with the same draft.
TEST_F(WebConstatLedgerTest, AFailedReanchoringLeavesTheDraftAsItWas) {
    struct Case {
        const char* name;
        // Runs after the draft has been stored. It may edit the caller's copy of the record, the
        // archive file or the backend's behaviour, but the stored entry is left alone.
        std::function<void(WebConstat&)> arrange;
        // Is given the record as arrange left it. An empty result means that the wording is not
        // fixed and that some failure is enough.
        std::function<QString(const WebConstat&)> message;
        // False demands that the refusal comes before any anchoring request. True adds no demand
        // on the number of requests.
        bool sends;
    };
    const Case cases[] = {
        {"archive missing", [this](WebConstat& d) { QFile::remove(archivePath(d.fileHash)); },
         [this](const WebConstat&) {
             return tr("ui.web_constat_service.fichier_chiffre_local_introuvable_le");
         },
         false},
        {"archive altered",
         [this](WebConstat& d) {
             QFile file(archivePath(d.fileHash));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // ReadWrite does not truncate, so the file keeps its length and one byte is
             // overwritten in place. The change can then be noticed from the content, not from the
             // size.
             file.seek(40);
             file.write("X");
         },
         [this](const WebConstat& d) {
             return tr("ui.web_constat_service.archive_locale_alteree",
                       {{QStringLiteral("fileHash"), d.fileHash.left(8)}});
         },
         false},
        {"another owner's draft", [](WebConstat& d) { d.ownerUid = QStringLiteral("someone-else"); },
         [this](const WebConstat&) { return tr("ui.web_constat_service.constat_d_un_autre_utilisateur"); },
         false},
        {"a fingerprint that is no fingerprint",
         [](WebConstat& d) { d.fileHash = QStringLiteral("../../etc/passwd"); },
         [this](const WebConstat&) {
             // The fingerprint serves to find the archive file, so one made of path parts has to
             // end like an absent archive, with nothing sent.
             return tr("ui.web_constat_service.fichier_chiffre_local_introuvable_le");
         },
         false},
        {"500 with a message",
         [this](WebConstat&) {
             addFault({{"path", "/anchor-full"}, {"status", 500}, {"body", R"({"message":"Refusé"})"}});
         },
         [](const WebConstat&) { return QStringLiteral("Refusé"); }, true},
        {"200 with an empty txid",
         [this](WebConstat&) {
             // A success status is not enough: without a transaction id there is nothing to look
             // up later, so the attempt has to count as failed.
             addFault({{"path", "/anchor-full"}, {"status", 200}, {"body", R"({"txid":""})"}});
         },
         [this](const WebConstat&) { return tr("ui.web_constat_service.txid_non_recu_du_backend"); }, true},
        {"no answer within the limit",
         [this](WebConstat&) {
             // The limit is shortened only now, after the draft was made under the 60 second one.
             // remake() has to follow for the service to take it up, and the fault comes last. An
             // answer after 4000 ms is ten times too late for a limit of 400 ms.
             parts.reanchorTimeLimit = std::chrono::milliseconds(400);
             remake();
             addFault({{"path", "/anchor-full"}, {"delayMs", 4000}});
         },
         [](const WebConstat&) { return QString(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the short limit of the timeout case. It is set before draft(), whose remake()
        // puts it into effect, so the cases do not depend on their order in the table.
        parts.reanchorTimeLimit = std::chrono::seconds(60);
        WebConstat record = draft();
        const QString storedBefore = storedList();
        const std::size_t sentBefore = anchorings().size();
        c.arrange(record);
        const QString failure = failureOf(service->reanchorWebConstat(record));
        const QString expected = c.message(record);
        if (expected.isEmpty()) {
            EXPECT_NE(failure, QStringLiteral("<none>"));
        } else {
            EXPECT_EQ(failure, expected);
        }
        EXPECT_EQ(storedList(), storedBefore);
        if (!c.sends) {
            EXPECT_EQ(anchorings().size(), sentBefore);
        }
    }
}

TEST_F(WebConstatLedgerTest, ReanchoringWhileSignedOutFails) {
    // The draft is made while a user is still signed in, so the refusal checked below can only
    // come from the new anchoring attempt.
    const WebConstat record = draft();
    signOut();
    EXPECT_EQ(failureOf(service->reanchorWebConstat(record)),
              tr("ui.web_constat_service.utilisateur_non_connecte"));
}

// Shows that the two verdicts are reached separately: each can fail while the other holds. The
// replies are mostly edited copies of a genuine one, so every case differs from a valid document
// in a known way.
TEST_F(WebConstatLedgerTest, TheLedgerCheckComparesTheLedgersOwnValues) {
    const WebConstat record = anchored();
    // A second genuine transaction, for the cases that need another proof's id or signature.
    const WebConstat other = anchored();
    const Json real = ledgerReply(record);
    // Some cases remove or replace the archive in the reply. If it were not there to begin with,
    // they would not test what they claim.
    ASSERT_TRUE(real.contains("fileBytesB64")) << "a full-archive transaction carries its archive";
    struct Case {
        const char* name;
        std::function<WebConstat()> arrange;
        bool hashValid;
        bool signatureValid;
    };
    const Case cases[] = {
        {"valid", [&] { return record; }, true, true},
        {"an empty reply",
         [&] {
             // An answer without any field still counts as an answer: both verdicts are false, yet
             // no error is reported.
             replaceLedgerReply(*record.txid, Json::object());
             return record;
         },
         false, false},
        {"another proof's transaction",
         [&] {
             // The ledger returns a consistent proof here, but for a different capture. Both
             // verdicts must be false because the values are compared with this record and not
             // merely with each other.
             WebConstat pointed = record;
             pointed.txid = other.txid;
             return pointed;
         },
         false, false},
        {"the fingerprint in upper case",
         [&] {
             Json reply = real;
             // The archive is taken out so that the verdict rests on the fingerprint text alone.
             // The result shows that letter case does not matter and that a reply without an
             // archive can still be valid.
             reply["fileHash"] = record.fileHash.toUpper().toStdString();
             reply.erase("fileBytesB64");
             replaceLedgerReply(*record.txid, reply);
             return record;
         },
         true, true},
        {"an archive that is not the fingerprinted one",
         [&] {
             Json reply = real;
             // The fingerprint text still matches, but the bytes beside it hash to something else.
             // That alone makes the hash verdict false, while the signature, which is untouched,
             // stays valid.
             reply["fileBytesB64"] = QByteArray("other bytes").toBase64().toStdString();
             replaceLedgerReply(*record.txid, reply);
             return record;
         },
         false, true},
        {"another key",
         [&] {
             // Starts from the other capture's reply, then takes this record's fingerprint and
             // archive, so the hash verdict holds. What remains is a signature made for another
             // proof and a key whose first two characters are overwritten.
             Json reply = ledgerReply(other);
             reply["fileHash"] = real["fileHash"];
             reply["fileBytesB64"] = real["fileBytesB64"];
             reply["publicKey"] = QString(record.publicKey).replace(0, 2, QStringLiteral("00")).toStdString();
             replaceLedgerReply(*record.txid, reply);
             return record;
         },
         true, false},
        {"no signature on the ledger",
         [&] {
             Json reply = real;
             reply.erase("signature");
             replaceLedgerReply(*record.txid, reply);
             return record;
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remake();
        // arrange() is evaluated as the argument, after remake() and before the check starts, so
        // the planted reply is in place when the service asks for the transaction.
        const WebConstatVerification result = runTask(service->verifyWebConstat(c.arrange()));
        // A mismatch is a finding and not an error. The gateway counts as reached and the error
        // message stays unset, even when both verdicts are false.
        EXPECT_TRUE(result.gatewayReached);
        EXPECT_EQ(result.hashValid, c.hashValid);
        EXPECT_EQ(result.signatureValid, c.signatureValid);
        EXPECT_FALSE(result.errorMessage.has_value());
        EXPECT_EQ(result.checkedAt, now);
    }
}

// Covers the checks that reach no verdict. They must not throw: the caller gets a result with all
// three flags false, a message, and the time of the attempt.
TEST_F(WebConstatLedgerTest, ALedgerCheckThatCannotFinishGivesTheErrorForm) {
    const WebConstat record = anchored();
    // Takes effect at the remake() inside the loop. The stall case answers after 3000 ms, well
    // past these 400 ms.
    parts.verifyTimeLimit = std::chrono::milliseconds(400);
    struct Case {
        const char* name;
        std::function<WebConstat()> arrange;
        std::function<QString()> message;
    };
    const Case cases[] = {
        {"a draft",
         [&] {
             WebConstat d = record;
             // The optional holds an empty string here instead of being unset, and that too has to
             // be treated as a capture that was not anchored.
             d.txid = QString();
             return d;
         },
         [this] {
             return tr("ui.web_constat_service.constat_non_ancre_brouillon_local");
         }},
        {"unknown on the gateway",
         [&] {
             WebConstat unknown = record;
             // An id the ledger does not know has its own message, apart from the one for other
             // HTTP failures, which quotes the status code.
             unknown.txid = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
             return unknown;
         },
         [this] {
             return tr("ui.web_constat_service.transaction_introuvable_sur_le_gateway");
         }},
        {"500",
         [&] {
             addFault({{"path", "/ledger/raw/" + record.txid->toStdString()}, {"status", 500}});
             return record;
         },
         [this] {
             return tr("ui.web_constat_service.arweave_inaccessible_http",
                       {{QStringLiteral("statusCode"), QStringLiteral("500")}});
         }},
        {"a stall",
         [&] {
             addFault({{"path", "/ledger/raw/" + record.txid->toStdString()}, {"delayMs", 3000}});
             return record;
         },
         [] {
             return QString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remake();
        const WebConstatVerification result = runTask(service->verifyWebConstat(c.arrange()));
        EXPECT_FALSE(result.gatewayReached || result.hashValid || result.signatureValid);
        ASSERT_TRUE(result.errorMessage.has_value());
        const QString expected = c.message();
        if (expected.isEmpty()) {
            // The end of the message depends on the network layer. Filling the template with an
            // empty detail leaves its fixed opening words, and only those are compared.
            EXPECT_TRUE(result.errorMessage->startsWith(
                tr("ui.web_constat_service.erreur_reseau", {{QStringLiteral("e"), QString()}})))
                << result.errorMessage->toStdString();
        } else {
            EXPECT_EQ(result.errorMessage, expected);
        }
        EXPECT_EQ(result.checkedAt, now);
    }
}

// Opens the package with tools that share no code with the service: Python reads the ZIP and
// OpenSSL verifies the timestamp. A package that only its own writer could read would fail here.
TEST_F(WebConstatLedgerTest, TheEvidencePackagePassesOutsideChecks) {
    const WebConstat record = anchored();
    // Without a token the ZIP would have no .tsr entry, and both the extraction and the OpenSSL
    // step below would have nothing to work on.
    ASSERT_TRUE(record.tsSignatureB64.has_value() && !record.tsSignatureB64->isEmpty())
        << "the stand-in timestamps every anchoring";
    const QByteArray package = runTask(service->buildWebConstatPackage(record));
    QTemporaryDir dir;
    const QString packagePath = dir.filePath(WebConstatService::packageFileName(record));
    {
        QFile file(packagePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(package);
    }
    const QString artifacts = QStringLiteral(QV_BUILD_DIR "/test-artifacts/web_capture");
    QDir().mkpath(artifacts);
    // QFile::copy refuses to overwrite, so the package left by an earlier run has to go first or
    // the folder would keep the old one.
    QFile::remove(artifacts + QStringLiteral("/package.zip"));
    QFile::copy(packagePath, artifacts + QStringLiteral("/package.zip"));

    const auto python = PythonRunner::find({QStringLiteral("zipfile")});
    ASSERT_TRUE(python);
    // The token is extracted next to the package for OpenSSL to use later. The manifest travels as
    // hex so that its exact bytes survive the trip through JSON. The Unix mode sits in the upper
    // 16 bits of external_attr.
    const QString script = QStringLiteral(R"(
import hashlib, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    z.extract("jeton_horodatage_eidas.tsr", sys.argv[2])
    print(json.dumps({"testzip": z.testzip(), "entries": [{
        "name": i.filename, "mode": i.external_attr >> 16, "sha256": hashlib.sha256(z.read(i)).hexdigest(),
        "hex": z.read(i).hex() if i.filename == "manifeste_preuve.json" else ""} for i in z.infolist()]}))
)");
    const auto listed = python->run(script, {packagePath, dir.path()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const auto report = nlohmann::json::parse(listed.out.toStdString());
    // testzip() returns None, printed as null, when every entry's checksum matches. Otherwise it
    // names the first bad entry.
    EXPECT_TRUE(report["testzip"].is_null());
    ASSERT_EQ(report["entries"].size(), 3U);
    const char* names[] = {"archive_chiffree.bin", "jeton_horodatage_eidas.tsr", "manifeste_preuve.json"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report["entries"][i]["name"], names[i]);
        // The mask keeps the permission bits and drops the file type, so 0100644 and 0644 both
        // pass.
        EXPECT_EQ(report["entries"][i]["mode"].get<int>() & 0777, 0644);
    }
    // The fingerprint is the SHA-256 of the encrypted archive, so a recipient can check it without
    // the password.
    EXPECT_EQ(report["entries"][0]["sha256"], record.fileHash.toStdString());
    const QByteArray manifestBytes =
        QByteArray::fromHex(QByteArray::fromStdString(report["entries"][2]["hex"]));
    // Parsed as ordered_json, which keeps the keys in file order. The plain json type would sort
    // them, and the order could not be checked.
    const Json manifest = Json::parse(manifestBytes.toStdString());
    std::vector<std::string> keys;
    for (const auto& [key, value] : manifest.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"quorvantis_version", "type", "created_at", "fileHash", "txid",
                                              "title", "timestamp", "publicKey", "signature", "tsaProvider",
                                              "timestampedAt", "timestampStatus", "tsSignatureB64",
                                              "auditReport", "note"}));
    // Writing the parsed manifest out again gives identical bytes only if the original had no
    // spaces or line breaks between its tokens.
    EXPECT_EQ(QByteArray::fromStdString(manifest.dump()), manifestBytes) << "compact JSON";
    EXPECT_EQ(manifest["type"], "constat_web_nf_z67_147");
    EXPECT_EQ(manifest["created_at"], "2026-12-16T10:00:06.120Z");
    EXPECT_EQ(manifest["note"],
              tr("ui.web_constat_service.pour_dechiffrer_archive_chiffree_bin").toStdString());
    EXPECT_EQ(manifest["auditReport"], Json(record.auditReport.toMap()));

    // The token is the stand-in authority's timestamp of the anchored proof: its imprint covers the
    // fingerprint, the signature and the key as the ledger holds them.
    const auto raw = backend.get("/ledger/raw/" + record.txid->toStdString());
    ASSERT_EQ(raw.status, 200);
    const auto stamped = quorvantis::backend::StampedProof::fromLedgerDocument(raw.raw);
    ASSERT_TRUE(stamped);
    EXPECT_EQ(stamped->fileHash, record.fileHash.toStdString());
    // The raw digest bytes are turned into hex because that is the form OpenSSL's -digest option
    // takes.
    const auto imprint = stamped->imprintDigest();
    const QString digest = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(imprint.data()), int(imprint.size())).toHex());
    const QString rootPath = dir.filePath(QStringLiteral("root.pem"));
    {
        QFile root(rootPath);
        ASSERT_TRUE(root.open(QIODevice::WriteOnly));
        root.write(
            QByteArray::fromStdString(backend.client->Get("/control/timestamp-authority/root.pem")->body));
    }
    // Exit code 0 needs both a token whose imprint equals the digest and a signer that chains up
    // to the root certificate fetched above.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("ts"), QStringLiteral("-verify"), QStringLiteral("-in"),
                   dir.filePath(QStringLiteral("jeton_horodatage_eidas.tsr")), QStringLiteral("-CAfile"),
                   rootPath, QStringLiteral("-digest"), digest});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
}

TEST_F(WebConstatLedgerTest, ADraftPackageHasNoTokenAndNullLedgerKeys) {
    WebConstat record = draft();
    // Set but empty, which is not the same as unset. The manifest then shows "" for the token,
    // while the txid and the provider are null, and no .tsr entry is written.
    record.tsSignatureB64 = QString();
    const QByteArray package = runTask(service->buildWebConstatPackage(record));
    const auto python = PythonRunner::find({QStringLiteral("zipfile")});
    ASSERT_TRUE(python);
    // The package goes in through standard input, so this test needs no temporary file.
    const auto listed = python->run(QStringLiteral(R"(
import io, json, sys, zipfile
z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
print(json.dumps({"names": z.namelist(), "manifest": json.loads(z.read("manifeste_preuve.json"))}))
)"),
                                    {}, package);
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const auto report = nlohmann::json::parse(listed.out.toStdString());
    EXPECT_EQ(report["names"], (nlohmann::json{"archive_chiffree.bin", "manifeste_preuve.json"}));
    EXPECT_TRUE(report["manifest"]["txid"].is_null());
    EXPECT_TRUE(report["manifest"]["tsaProvider"].is_null());
    EXPECT_EQ(report["manifest"]["tsSignatureB64"], "");

    // With the archive gone the build has to fail. A package holding only a manifest would prove
    // nothing, because the fingerprint would have no bytes to match.
    QFile::remove(archivePath(record.fileHash));
    try {
        runTask(service->buildWebConstatPackage(record));
        ADD_FAILURE() << "a package without its archive";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  tr("ui.web_constat_service.archive_locale_du_constat_introuvable",
                     {{QStringLiteral("fileHash"), record.fileHash.left(8)}}));
    }
}

TEST(WebConstatPackageNameTest, SafeTitlesKeepAsciiLettersDigitsAndJoinBlanks) {
    // Other characters are dropped first and runs of blanks are joined afterwards. In "n°12 / été
    // 2024" the slash goes, its two neighbouring blanks meet and become one underscore, giving
    // "n12_t_2024". Three accented letters around a blank leave just "_". Hyphens and underscores
    // stay as they are.
    const struct {
        const char* title;
        const char* safe;
    } cases[] = {
        {"Offre: l'ete  promo", "Offre_lete_promo"},
        {"Contrat n\u00b012 / \u00e9t\u00e9 2024", "Contrat_n12_t_2024"},
        {"\u00e9\u00e8 \u00e0", "_"},
        {"", ""},
        {"a-b_c\t\nd", "a-b_c_d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(WebConstatService::safeTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.safe));
    }
    WebConstat record;
    record.title = QStringLiteral("Mon constat");
    // Only the first eight characters of the fingerprint go into the file name, hence the eight
    // letters at its end.
    record.fileHash = QString(64, QLatin1Char('a'));
    EXPECT_EQ(WebConstatService::packageFileName(record),
              QStringLiteral("Quorvantis_Constat_Mon_constat_aaaaaaaa.zip"));
}

} // namespace QV_UNIT_ID
} // namespace
