/*
 * Drives the finalisation of a web capture from its input to the saved record and checks the
 * outcome from outside the service. A run builds an encrypted archive, signs its SHA-256, posts
 * both to /anchor-full and saves a record, which is anchored when a txid comes back and a draft
 * otherwise. Failures before signing throw and leave nothing behind, while a failed anchoring is
 * kept as text in anchorError. The tests share the fixture's service, parts and clock; a change to
 * parts is followed by remake() before the service is used again.
 */
#include "../../support/noble_verifier.h"
#include "../../support/python_runner.h"
#include "../../support/qt_printers.h"
#include "errors/app_exception.h"
#include "identity/pqc/pqc_service.h"
#include "verification/audit_screen_state.h"
#include "web_constat_service_fixture.h"
#include "widgets/text_controller.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

using quorvantis::testing::PythonRunner;
using quorvantis::testing::runTask;
using quorvantis::web_capture::buildConstatJson;
using quorvantis::web_capture::compactJsonBytes;
using quorvantis::web_capture::WebConstat;
using quorvantis::web_capture::WebConstatStatus;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

QString artifactsFolder() {
    const QString folder = QStringLiteral(QV_BUILD_DIR "/test-artifacts/web_capture");
    // mkpath also succeeds when the folder is already there, so callers can ask for the path
    // repeatedly.
    QDir().mkpath(folder);
    return folder;
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A loopback HTTP peer that keeps the request's bytes as they came (header order and empty values
// included) and answers one fixed reply.
class RawRecorder {
public:
    explicit RawRecorder(QByteArray replyBody) {
        // Port 0 lets the system pick a free port, which origin() then reads back; parallel runs
        // do not collide.
        m_server.listen(QHostAddress::LocalHost, 0);
        // replyBody is captured by value because the constructor's parameter is gone by the time a
        // client connects.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, replyBody] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, replyBody] {
                // TCP may deliver one request in several pieces, so the bytes are gathered here
                // until the request is complete. The buffer is not emptied between connections:
                // use one recorder for one request.
                request += socket->readAll();
                const qsizetype end = request.indexOf("\r\n\r\n");
                // The 4 is the length of the blank-line separator. With headers ending at 200 and
                // a Content-Length of 50, the reply waits for 254 bytes; answering earlier would
                // close the connection while the client is still sending its body.
                if (end < 0 || request.size() < end + 4 + contentLength(request.left(end))) {
                    return;
                }
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                              "Content-Length: " +
                              QByteArray::number(replyBody.size()) + "\r\n\r\n" + replyBody);
                // Qt closes the socket only after the pending reply has been written, so the
                // client gets the whole body.
                socket->disconnectFromHost();
            });
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The header lines of the request, in the order they were sent.
    QList<QByteArray> headerLines() const { return request.left(request.indexOf("\r\n\r\n")).split('\n'); }

    // Filled while the event loop runs, so read it after the finalisation task has ended.
    QByteArray request;

private:
    // A request without the header counts as having no body and is complete at its blank line.
    static qsizetype contentLength(const QByteArray& head) {
        for (const QByteArray& line : head.split('\n')) {
            // Header names are case-insensitive in HTTP, hence the lowering; the 15 below is the
            // length of "content-length:".
            if (line.toLower().startsWith("content-length:")) {
                return line.mid(15).trimmed().toLongLong();
            }
        }
        return 0;
    }

    QTcpServer m_server;
};

// Has no token to give, whatever the argument, which lets a test see what is sent in the App Check
// header in that case.
class NoAppCheckToken : public quorvantis::shell::AppCheckTokenSource {
public:
    QCoro::Task<> activate() override { co_return; }
    QCoro::Task<std::optional<QString>> token(bool) override { co_return std::nullopt; }
};

class WebConstatFinalizeTest : public quorvantis::testing::WebConstatServiceFixture {
protected:
    // The message of a failed finalisation, or "<none>".
    QString failureOf(quorvantis::web_capture::WebConstatService::FinalizeInput in,
                      std::optional<WebConstat>& made) {
        try {
            made = runTask(service->finalizeWebConstat(std::move(in)));
            return QStringLiteral("<none>");
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    }
};

// Follows one successful run through everything it leaves behind: the record, the archive on disk,
// the request, the stored list, the decrypted content and the ledger's answer.
TEST_F(WebConstatFinalizeTest, ARealRunAnchorsSignsKeepsAndListsTheCapture) {
    const auto in = input();
    const WebConstat record = runTask(service->finalizeWebConstat(in));

    EXPECT_EQ(record.status, WebConstatStatus::anchored);
    ASSERT_TRUE(record.txid.has_value());
    EXPECT_FALSE(record.txid->isEmpty());
    EXPECT_FALSE(record.anchorError.has_value());
    // The archive's fingerprint doubles as the record's identifier.
    EXPECT_EQ(record.id, record.fileHash);
    EXPECT_EQ(record.timestamp, now);
    EXPECT_EQ(record.pqcAlgorithm, QStringLiteral("ML-DSA-87"));
    EXPECT_EQ(record.ownerUid, uid);
    // A timestamp may or may not have been obtained, but its provider and its signature must come
    // together.
    EXPECT_EQ(record.tsaProvider.has_value(), record.tsSignatureB64.has_value());
    // The signed message is the 32 raw bytes of the SHA-256, so the hex text has to be decoded
    // before verifying.
    EXPECT_TRUE(quorvantis::identity::PqcService().verifyPqcSignature(
        record.pqcAlgorithm, QByteArray::fromHex(record.fileHash.toLatin1()), record.publicKey,
        record.signature));

    // The kept archive is the fingerprinted one.
    QProcess sha256sum;
    // An outside program recomputes the digest, so the check does not rest on the hashing code
    // under test. Its output starts with the 64 hex digits, followed by the file name.
    sha256sum.start(QStringLiteral("sha256sum"), {archivePath(record.fileHash)});
    ASSERT_TRUE(sha256sum.waitForFinished(30000));
    EXPECT_EQ(sha256sum.readAllStandardOutput().left(64), record.fileHash.toLatin1());
    const QByteArray archive = archiveBytes(record.fileHash);
    // QFile::copy refuses to overwrite, so the copy left by an earlier run has to go first.
    QFile::remove(artifactsFolder() + QStringLiteral("/web_constat.bin"));
    QFile::copy(archivePath(record.fileHash), artifactsFolder() + QStringLiteral("/web_constat.bin"));

    // What the backend was sent, key by key in order.
    const auto sent = anchorings();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_TRUE(sent[0].hasHeader("Authorization"));
    EXPECT_EQ(sent[0].header("X-Firebase-AppCheck"), quorvantis::testing::FixedAppCheckToken::kToken);
    // Json is the ordered variant: it keeps the keys as they came in the text. The plain
    // nlohmann::json would sort them and the order check below would mean nothing.
    const Json body = Json::parse(sent[0].body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"fileBytesB64", "fileHash", "signature", "publicKey",
                                              "pqcAlgorithm", "fileName", "title", "description"}));
    // The backend receives the same encrypted bytes that are kept on disk, not the readable
    // content.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(body["fileBytesB64"])), archive);
    // The file name carries the capture's time in milliseconds since the epoch, while the
    // description below gives the same instant as UTC text with milliseconds.
    EXPECT_EQ(body["fileName"], "web_constat_" + std::to_string(now.toMSecsSinceEpoch()) + ".bin");
    EXPECT_EQ(body["description"], "Constat Web NF Z67-147 \u2014 2026-12-16T09:59:58.004Z");
    EXPECT_EQ(body["title"], in.title.toStdString());

    // Listed first, as returned.
    const auto listed = service->loadWebConstats();
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0], record);

    // Opened by independent readers: the reference decrypter, then Python's zipfile.
    const auto python = PythonRunner::find({QStringLiteral("argon2"), QStringLiteral("cryptography")});
    ASSERT_TRUE(python) << "python3-argon2 and python3-cryptography are needed for this check";
    // The script decrypts the archive to standard output and opens the ZIP from memory, so no
    // readable copy is written by it. testzip() returns None when every entry's CRC matches, which
    // arrives here as a JSON null. The hex text is filled for constat.json alone, to keep the
    // report small.
    const QString script = QStringLiteral(R"(
import hashlib, json, subprocess, sys, zipfile, io
plain = subprocess.run([sys.executable, sys.argv[1], "decrypt", sys.argv[2], sys.argv[3]], check=True,
                       capture_output=True).stdout
with zipfile.ZipFile(io.BytesIO(plain)) as z:
    print(json.dumps({"testzip": z.testzip(), "entries": [{
        "name": i.filename, "method": i.compress_type, "size": i.file_size, "compressed": i.compress_size,
        "sha256": hashlib.sha256(z.read(i)).hexdigest(), "hex": z.read(i).hex() if i.filename == "constat.json" else ""
    } for i in z.infolist()]}))
)");
    const auto opened = python->run(
        script, {QStringLiteral(QV_ARCHIVE_REFERENCE), archivePath(record.fileHash), in.password});
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    const auto report = nlohmann::json::parse(opened.out.toStdString());
    EXPECT_TRUE(report["testzip"].is_null());
    ASSERT_EQ(report["entries"].size(), 3U);
    // The report is rebuilt from the same input and clock, so the archived JSON can be compared
    // byte for byte and not just by meaning.
    const QByteArray constat = compactJsonBytes(buildConstatJson(in.title, now, in.auditReport, in.captures));
    const std::vector<std::pair<std::string, QByteArray>> expected = {
        {"constat.json", constat},
        {"screenshots/capture_0.png", in.screenshots[0]},
        {"screenshots/capture_1.png", png(2, 5000)},
    };
    // The index pairs each expected entry with the one at the same place in the ZIP directory, so
    // the order of the entries is checked as well.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const auto& entry = report["entries"][i];
        EXPECT_EQ(entry["name"], expected[i].first);
        // Method 0 means stored without compression, which is why both sizes must equal the
        // original length.
        EXPECT_EQ(entry["method"], 0);
        EXPECT_EQ(entry["size"], expected[i].second.size());
        EXPECT_EQ(entry["compressed"], expected[i].second.size());
        EXPECT_EQ(entry["sha256"], sha256Hex(expected[i].second).toStdString());
    }
    EXPECT_EQ(report["entries"][0]["hex"], constat.toHex().toStdString());

    // The ledger holds it: three trues.
    const auto verification = runTask(service->verifyWebConstat(record));
    EXPECT_TRUE(verification.gatewayReached);
    EXPECT_TRUE(verification.hashValid);
    EXPECT_TRUE(verification.signatureValid);
    EXPECT_FALSE(verification.errorMessage.has_value());
    EXPECT_EQ(verification.checkedAt, now);
}

// Signs with the application's code and verifies with a separate library, so a mistake shared by
// the application's own signing and verifying could not pass unnoticed.
TEST_F(WebConstatFinalizeTest, AnOutsideMlDsaImplementationAcceptsTheSignatureOverTheFingerprint) {
    const WebConstat record = runTask(service->finalizeWebConstat(input()));
    ASSERT_EQ(record.status, WebConstatStatus::anchored);
    const auto noble = quorvantis::testing::NobleVerifier::find();
    // The Node package is optional on a development machine; its absence skips the test and does
    // not fail it.
    if (!noble) {
        GTEST_SKIP() << "node with @noble/post-quantum is not installed (scripts/setup installs it)";
    }
    const QByteArray publicKey = QByteArray::fromHex(record.publicKey.toLatin1());
    const QByteArray signature = QByteArray::fromHex(record.signature.toLatin1());
    QByteArray fingerprint = QByteArray::fromHex(record.fileHash.toLatin1());
    // These are the fixed sizes of ML-DSA-87 public keys and signatures; another parameter set
    // would give other lengths.
    EXPECT_EQ(publicKey.size(), 2592);
    EXPECT_EQ(signature.size(), 4627);
    ASSERT_EQ(fingerprint.size(), 32);
    EXPECT_EQ(noble->verify(publicKey, fingerprint, signature), true);
    // Over the fingerprint's bytes, not its hex text, and over nothing else.
    EXPECT_EQ(noble->verify(publicKey, record.fileHash.toLatin1(), signature), false);
    // Flips the lowest bit of the last byte. A single changed bit in the message must be enough
    // for a refusal.
    fingerprint[31] = static_cast<char>(fingerprint.at(31) ^ 1);
    EXPECT_EQ(noble->verify(publicKey, fingerprint, signature), false);
}

// Hands the txid and then the password to the general audit screen, which shares no state with the
// capture service here, and expects it to recognise the archive as a web capture.
TEST_F(WebConstatFinalizeTest, TheUniversalVerifierOpensTheCaptureAndFindsItsReport) {
    const auto in = input();
    const WebConstat record = runTask(service->finalizeWebConstat(in));
    ASSERT_EQ(record.status, WebConstatStatus::anchored);
    quorvantis::verification::AuditScreenState::Parts verifierParts;
    // The verifier must read from the same gateway as the service, or the txid would not be found
    // there.
    verifierParts.gatewayOrigin = parts.ledgerGatewayOrigin;
    verifierParts.localisation = &localisation;
    // Pauses end at once, so waits between the verifier's steps do not slow the test.
    verifierParts.pause = [](std::chrono::milliseconds) -> QCoro::Task<> {
        co_return;
    };
    quorvantis::verification::AuditScreenState verifier(std::move(verifierParts));
    verifier.txidField().setText(*record.txid);
    // Has to come before the decryption below, which works on the archive that this step
    // downloads.
    runTask(verifier.verifyTransaction());
    EXPECT_TRUE(verifier.archiveAnalysed);
    EXPECT_TRUE(verifier.fingerprintChecked);
    EXPECT_TRUE(verifier.signatureVerified);
    EXPECT_FALSE(verifier.proofOnlyMode);
    EXPECT_EQ(verifier.shownFingerprint, record.fileHash);
    EXPECT_EQ(verifier.signerPublicKey, record.publicKey);
    ASSERT_EQ(verifier.downloadedArchive, archiveBytes(record.fileHash));

    verifier.passwordField().setText(in.password);
    runTask(verifier.decryptDownloadedArchive());
    EXPECT_FALSE(verifier.decryptFailed);
    EXPECT_EQ(verifier.decryptStatusText, tr("ui.audit_screen.constat_web_detecte_archive_dechiffree"));
    ASSERT_TRUE(verifier.captureReport.has_value());
    // Comparing the parsed report with a rebuilt one shows that title, time, audit data and pages
    // all survive encryption and upload.
    EXPECT_EQ(*verifier.captureReport, buildConstatJson(in.title, now, in.auditReport, in.captures));
    ASSERT_TRUE(verifier.openedArchive.has_value());
    QStringList names;
    for (const auto& entry : verifier.openedArchive->entries) {
        names.append(entry.name);
    }
    EXPECT_EQ(names, (QStringList{"constat.json", "screenshots/capture_0.png", "screenshots/capture_1.png"}));
}

TEST_F(WebConstatFinalizeTest, HeadersGoInTheirOrderWithAnEmptyAppCheckWhenThereIsNone) {
    // The recorder replaces the usual backend because the order of headers and the presence of an
    // empty one are visible only in the raw bytes.
    RawRecorder recorder(R"({"txid":"bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U"})");
    NoAppCheckToken none;
    quorvantis::shell::BackendAccess withoutAppCheck{none};
    // parts holds a bare pointer to this local object, so the finalisation has to end within this
    // test.
    parts.backendAccess = &withoutAppCheck;
    parts.backendOrigin = recorder.origin();
    remake();
    const WebConstat record = runTask(service->finalizeWebConstat(input()));
    EXPECT_EQ(record.status, WebConstatStatus::anchored);
    const QList<QByteArray> lines = recorder.headerLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith("POST /anchor-full HTTP/1.1")) << lines[0].toStdString();
    // Compares names with their exact case and gives -1 for a header that is missing.
    const auto position = [&lines](const QByteArray& name) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(name + ":")) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    const qsizetype contentType = position("Content-Type");
    const qsizetype appCheck = position("X-Firebase-AppCheck");
    const qsizetype authorization = position("Authorization");
    // Checking the first position is enough: the rising comparisons below then fail for a missing
    // header too, since -1 is not greater than a valid index.
    ASSERT_GE(contentType, 0);
    EXPECT_LT(contentType, appCheck);
    EXPECT_LT(appCheck, authorization);
    EXPECT_EQ(lines[contentType].trimmed(), QByteArray("Content-Type: application/json"));
    // The header is sent with an empty value, not left out. trimmed() removes the '\r' that
    // splitting at '\n' leaves on the line.
    EXPECT_EQ(lines[appCheck].trimmed(), QByteArray("X-Firebase-AppCheck:"));
    // "Authorization: Bearer " takes 22 characters, so a line of more than 40 really carries a
    // token.
    EXPECT_TRUE(lines[authorization].startsWith("Authorization: Bearer ") && lines[authorization].size() > 40)
        << lines[authorization].toStdString();
}

// No refusal by the backend throws: the capture is already signed and archived, so it is kept as a
// draft whose anchorError tells the user why.
TEST_F(WebConstatFinalizeTest, AnchoringFailuresSaveADraftWithTheReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<QString()> anchorError;
    };
    const Case cases[] = {
        {"500 with a message",
         [this] {
             addFault(
                 {{"path", "/anchor-full"}, {"status", 500}, {"body", R"({"message":"Registre en panne"})"}});
         },
         [] {
             // A message in the backend's JSON is shown word for word, without the status code.
             return QStringLiteral("Registre en panne");
         }},
        {"500 with JSON but no message",
         [this] {
             addFault({{"path", "/anchor-full"}, {"status", 500}, {"body", R"({"error":1})"}});
         },
         [this] {
             // JSON without a message leaves just the status code to report.
             return tr("ui.web_constat_service.erreur_backend",
                       {{QStringLiteral("statusCode"), QStringLiteral("500")}});
         }},
        {"500 with HTML",
         [this] {
             addFault({{"path", "/anchor-full"},
                       {"status", 500},
                       {"body", "<h1>down</h1>"},
                       {"contentType", "text/html"}});
         },
         [this] {
             // A body that is not JSON is quoted next to the status code.
             return tr("ui.web_constat_service.erreur_backend_2",
                       {{QStringLiteral("statusCode"), QStringLiteral("500")},
                        {QStringLiteral("body"), QStringLiteral("<h1>down</h1>")}});
         }},
        {"200 without txid",
         [this] {
             // Status 200 alone does not count as anchored; the reply must also hold a non-empty
             // txid.
             addFault({{"path", "/anchor-full"}, {"status", 200}, {"body", R"({"ok":true})"}});
         },
         [this] {
             return tr("ui.web_constat_service.backend_txid_manquant_dans_la");
         }},
        {"200 with an empty txid",
         [this] {
             addFault({{"path", "/anchor-full"}, {"status", 200}, {"body", R"({"txid":""})"}});
         },
         [this] {
             return tr("ui.web_constat_service.backend_txid_manquant_dans_la");
         }},
        // Last: nobody signs in again.
        {"signed out", [this] { signOut(); },
         [this] {
             // A missing user is noticed while the request is prepared, after signing, so it is
             // wrapped in the network error text and still ends in a draft.
             return tr("ui.web_constat_service.erreur_reseau",
                       {{QStringLiteral("e"), tr("ui.web_constat_service.utilisateur_non_connecte")}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stand-in answers a fault before reading the body: a kept connection would carry it over.
        remake();
        // Runs after remake() so that the fault or the sign-out applies to this case's service
        // alone.
        c.arrange();
        std::optional<WebConstat> made;
        EXPECT_EQ(failureOf(input(), made), QStringLiteral("<none>"));
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->status, WebConstatStatus::draft);
        EXPECT_FALSE(made->txid.has_value());
        EXPECT_EQ(made->anchorError, c.anchorError());
        // The archive stays on disk for a draft too.
        EXPECT_FALSE(archiveBytes(made->fileHash).isEmpty());
        const auto listed = service->loadWebConstats();
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed[0], *made);
        // Moves the clock so that the next capture has its own, later time and can be expected
        // first in the list.
        now = now.addSecs(1);
    }
}

// The optional timestamp fields are read one after another: signature, time, provider. The number
// 5 where text is expected stops the reading there, so the signature read before it stays, the
// valid provider after it is dropped, and the txid still makes the capture anchored.
TEST_F(WebConstatFinalizeTest, ATimestampFieldOfTheWrongKindEndsTheReadingAfterTheTxid) {
    addFault(
        {{"path", "/anchor-full"},
         {"status", 200},
         {"body",
          R"({"txid":"bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U","tsSignatureB64":"TUlJ","timestampedAt":5,"tsaProvider":"X"})"}});
    const WebConstat record = runTask(service->finalizeWebConstat(input()));
    EXPECT_EQ(record.status, WebConstatStatus::anchored);
    EXPECT_EQ(record.txid, QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U"));
    EXPECT_EQ(record.tsSignatureB64, QStringLiteral("TUlJ"));
    EXPECT_FALSE(record.timestampedAt.has_value());
    EXPECT_FALSE(record.tsaProvider.has_value());
    const Json stored = Json::parse(storedList().toStdString())[0];
    // Absent values are left out of the stored JSON, not written as null.
    EXPECT_FALSE(stored.contains("timestampedAt"));
    EXPECT_FALSE(stored.contains("anchorError"));
}

TEST_F(WebConstatFinalizeTest, AStalledOrStoppedBackendGivesADraft) {
    // The limit of 400 ms runs out long before the 4000 ms delay of the reply, so the stall is
    // decided by the limit and the test stays quick.
    parts.anchoringInactivityLimit = std::chrono::milliseconds(400);
    remake();
    addFault({{"path", "/anchor-full"}, {"delayMs", 4000}});
    const WebConstat stalled = runTask(service->finalizeWebConstat(input()));
    EXPECT_EQ(stalled.status, WebConstatStatus::draft);
    // Filling the text with an empty detail gives its fixed opening; the detail itself depends on
    // the network layer and is not compared.
    EXPECT_TRUE(stalled.anchorError->startsWith(
        tr("ui.web_constat_service.erreur_reseau", {{QStringLiteral("e"), QString()}})));
    EXPECT_TRUE(loggedStartingWith(QStringLiteral("[WEB_CONSTAT] Anchor error: ")));

    // From here the connection itself fails, unlike the stall above, where the backend accepted
    // the request but kept silent.
    backend.server->stop();
    now = now.addSecs(1);
    const WebConstat stopped = runTask(service->finalizeWebConstat(input()));
    EXPECT_EQ(stopped.status, WebConstatStatus::draft);
    EXPECT_TRUE(stopped.anchorError->startsWith(
        tr("ui.web_constat_service.erreur_reseau", {{QStringLiteral("e"), QString()}})));
    // Both failed runs are kept, each as its own entry.
    EXPECT_EQ(service->loadWebConstats().size(), 2U);
}

TEST_F(WebConstatFinalizeTest, FailuresBeforeSigningWriteAndSendNothing) {
    struct Case {
        const char* name;
        std::function<void(quorvantis::web_capture::WebConstatService::FinalizeInput&)> change;
        // Left empty when the wording is not fixed; the loop then looks for the page's URL in the
        // error.
        QString message;
    };
    const Case cases[] = {
        {"no phrase", [](auto& in) { in.recoveryPhrase.clear(); },
         tr("ui.web_constat_service.identite_souveraine_absente")},
        {"a phrase that is no identity",
         [](auto& in) { in.recoveryPhrase = QStringLiteral("abandon abandon abandon"); },
         tr("ui.web_constat_service.identite_souveraine_absente")},
        {"a screenshot missing", [](auto& in) { QFile::remove(in.captures[1].screenshotPath); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = input();
        c.change(in);
        // Fresh for each case, so a record left by an earlier one cannot hide a failure.
        std::optional<WebConstat> made;
        const QString failure = failureOf(in, made);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(failure.contains(in.captures[1].url)) << failure.toStdString();
        } else {
            EXPECT_EQ(failure, c.message);
        }
        EXPECT_FALSE(made.has_value());
    }
    // Checked once after all the cases: none of them may have sent a request, stored a record or
    // left an archive in the documents folder.
    EXPECT_TRUE(anchorings().empty());
    EXPECT_TRUE(storedList().isEmpty());
    EXPECT_TRUE(QDir(documentsFolder.path()).entryList(QDir::Files).isEmpty());
}

// The backend has already anchored the capture when local storage fails, so the error is thrown to
// the caller and no draft is made of it.
TEST_F(WebConstatFinalizeTest, ASaveFailingAfterTheTxidIsRetriedThenNamesTheTxid) {
    box->failWrites = true;
    std::optional<WebConstat> made;
    const QString failure = failureOf(input(), made);
    const auto sent = anchorings();
    // One request: the retry repeats the local save, not the anchoring.
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_TRUE(
        failure.contains(QString::fromStdString(Json::parse(sent[0].body)["fileHash"].get<std::string>())))
        << failure.toStdString();
    // Two log lines stand for the first attempt and its single retry.
    EXPECT_EQ(logLines.filter(QStringLiteral("[WEB_CONSTAT] Failed to save locally: ")).size(), 2);
}

} // namespace QV_UNIT_ID
} // namespace
