/*
 * Drives the audit screen's state object without any widgets, against a local gateway that serves
 * ledger records. A test first anchors an archive or puts a raw record under an id, then fills the
 * state's text fields, awaits one of its operations and reads the public flags and texts.
 * Verification has three steps in a fixed order: the record is obtained, its fingerprint is
 * checked, its signature is verified. Decryption and saving build on the archive that a successful
 * verification leaves in the state, so the tests for them verify first.
 */
#include "audit_backend_fixture.h"
#include "widgets/text_controller.h"

#include <fstream>
#include <functional>

using quorvantis::testing::AuditBackendFixture;
using quorvantis::testing::awaitTask;
using quorvantis::verification::AuditScreenState;

namespace {
namespace QV_UNIT_ID {

// The step the report marks as failed: the first that is not done, 0 when all are.
int failedLine(const AuditScreenState& state) {
    // The steps are asked in the order they run, so the earliest one missing is reported: with all
    // three flags false the answer is 1, and with just the signature missing it is 3.
    if (!state.archiveAnalysed) {
        return 1;
    }
    if (!state.fingerprintChecked) {
        return 2;
    }
    return state.signatureVerified ? 0 : 3;
}

nlohmann::ordered_json dilithiumVector() {
    // Takes the second vector of the file. A missing file or a shorter list throws here, so the
    // test stops instead of going on with an empty vector.
    std::ifstream in(std::string(QV_SHARED_DIR) + "/testvectors/dilithium5_round3_verify.json");
    return nlohmann::ordered_json::parse(in).at(1);
}

class AuditScreenStateTest : public AuditBackendFixture {};

TEST_F(AuditScreenStateTest, VerifiesLedgerRecordsStepByStep) {
    // One real archive, encrypted and anchored once, backs the rows that need a full record; the
    // other rows vary a record built from its hash, signature and key.
    const QByteArray archive = encrypt(zipOf({{QStringLiteral("a.txt"), "contenu"}}));
    const QString fullTxid = anchorFull(archive);
    const QString fileHash = quorvantis::notarisation::digestToHex(quorvantis::notarisation::sha256(archive));
    const QString signature = signatureOf(fileHash);
    const QString key = publicKeyHex();
    // Starts from a valid record without an archive and applies the changes: a discarded value
    // removes the field, any other value replaces or adds it. record({}) changes nothing, because
    // an empty argument is a JSON null with no items to go through.
    const auto record = [&](nlohmann::ordered_json extra) {
        nlohmann::ordered_json body = {{"fileHash", fileHash.toStdString()},
                                       {"signature", signature.toStdString()},
                                       {"publicKey", key.toStdString()},
                                       {"pqc_algorithm", "ML-DSA-87"}};
        for (const auto& [name, value] : extra.items()) {
            if (value.is_discarded()) {
                body.erase(name);
            } else {
                body[name] = value;
            }
        }
        return body.dump();
    };
    const std::string archiveB64 = quorvantis::backend::StandardBase64::encode(archive.toStdString());
    // One bit in the middle is changed, so the length and the base64 form stay valid and the
    // fingerprint is what no longer agrees.
    std::string flipped = archive.toStdString();
    flipped[flipped.size() / 2] ^= 0x01;
    const nlohmann::ordered_json vector = dilithiumVector();
    const std::string upperHash = fileHash.toUpper().toStdString();
    // signatureOf decodes the hex and signs the digest bytes, so a signature made from the
    // lower-case hash also fits the upper-case spelling.
    const std::string upperSignature = signatureOf(fileHash).toStdString();

    // One row of the table: what is served and typed, then the state expected afterwards. The
    // three step flags are given separately from the failed step so that each is checked on its
    // own.
    struct Case {
        const char* name;
        std::string body;        // put under a fresh txid; empty: the anchored full archive
        std::string contentType; // of that body
        QString txid;            // given instead of a fresh id
        QString expected;
        QString author;
        bool archiveAnalysed, fingerprintChecked, signatureVerified, proofOnly;
        std::string status; // a key, or "=" + a text the status must contain
        int failed;
        // No value means that nothing was typed to compare with, which is different from a
        // comparison that came out false.
        std::optional<bool> fingerprintMatches, authorMatches;
        std::size_t requests = 1;
    };
    // Lets a row leave out its last three values, which then stand for no comparisons made and a
    // single request to the gateway.
    const auto row = [](const char* name, std::string body, std::string contentType, QString txid,
                        QString expected, QString author, bool analysed, bool checked, bool verified,
                        bool proofOnly, std::string status, int failed,
                        std::optional<bool> fingerprintMatches = std::nullopt,
                        std::optional<bool> authorMatches = std::nullopt, std::size_t requests = 1) {
        return Case{name,
                    std::move(body),
                    std::move(contentType),
                    std::move(txid),
                    std::move(expected),
                    std::move(author),
                    analysed,
                    checked,
                    verified,
                    proofOnly,
                    std::move(status),
                    failed,
                    fingerprintMatches,
                    authorMatches,
                    requests};
    };
    // Marks a field to be taken out of the record. A JSON null could not serve, since null is
    // itself a value under test: a null archive means the proof-only mode.
    const nlohmann::ordered_json absent = nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    // The failing step shows how far a record got. An HTML page was received, so the first step
    // passes and the second fails. A hash that is not hex passes the second step when there is no
    // archive to compare it with, and fails the third. The record's own hash must match an
    // archive's in lower case, whereas values typed by the user match in either case and with
    // spaces around them. A typed value that differs does not fail the audit; it ends with the
    // status for a divergence.
    const Case cases[] = {
        row("full archive", "", "", {}, {}, {}, true, true, true, false,
            "ui.audit_screen.audit_termine_avec_succes_l", 0),
        row("proof only", record({}), "application/json", {}, {}, {}, true, true, true, true,
            "ui.audit_screen.audit_termine_avec_succes_l", 0),
        row("proof only, null archive", record({{"fileBytesB64", nullptr}}), "application/json", {}, {}, {},
            true, true, true, true, "ui.audit_screen.audit_termine_avec_succes_l", 0),
        row("not found", "", "", txidFor('Q'), {}, {}, false, false, false, false,
            "ui.audit_screen.transaction_introuvable_ou_reseau_indisp", 1),
        row("html with 200", "<html><body>erreur</body></html>", "text/html", {}, {}, {}, true, false, false,
            false, "ui.audit_screen.reponse_du_registre_illisible", 2),
        row("not an object", "[1, 2]", "application/json", {}, {}, {}, true, false, false, false,
            "ui.audit_screen.enregistrement_pas_un_objet_json", 2),
        row("bad base64", record({{"fileBytesB64", "pas du base64!"}}), "application/json", {}, {}, {}, true,
            false, false, false, "ui.audit_screen.archive_base64_invalide", 2),
        row("flipped byte", record({{"fileBytesB64", quorvantis::backend::StandardBase64::encode(flipped)}}),
            "application/json", {}, {}, {}, true, false, false, false,
            "ui.audit_screen.echec_de_l_integrite_le", 2),
        row("upper-case fileHash with archive",
            record({{"fileBytesB64", archiveB64}, {"fileHash", upperHash}}), "application/json", {}, {}, {},
            true, false, false, false, "ui.audit_screen.echec_de_l_integrite_le", 2),
        row("upper-case fileHash proof only",
            record({{"fileHash", upperHash}, {"signature", upperSignature}}), "application/json", {}, {}, {},
            true, true, true, true, "ui.audit_screen.audit_termine_avec_succes_l", 0),
        row("missing signature", record({{"signature", absent}}), "application/json", {}, {}, {}, true, false,
            false, false, "=signature", 2),
        row("public key a number", record({{"publicKey", 42}}), "application/json", {}, {}, {}, true, false,
            false, false, "=publicKey", 2),
        row("algorithm a number", record({{"pqc_algorithm", 5}}), "application/json", {}, {}, {}, true, false,
            false, false, "=pqc_algorithm", 2),
        row("unknown algorithm", record({{"pqc_algorithm", "Falcon-1024"}}), "application/json", {}, {}, {},
            true, true, false, true, "=Falcon-1024", 3),
        row("fileHash not hex, proof only", record({{"fileHash", "zz" + fileHash.mid(2).toStdString()}}),
            "application/json", {}, {}, {}, true, true, false, true, "=hexadécimal", 3),
        row("absent algorithm is the older one",
            nlohmann::ordered_json(
                {{"fileHash", vector["msg"]}, {"signature", vector["sig"]}, {"publicKey", vector["pk"]}})
                .dump(),
            "application/json", {}, {}, {}, true, true, true, true,
            "ui.audit_screen.audit_termine_avec_succes_l", 0),
        row("expected values matching", "", "", {},
            QStringLiteral("  ") + fileHash.toUpper() + QStringLiteral(" "),
            QStringLiteral(" ") + key.toUpper(), true, true, true, false,
            "ui.audit_screen.audit_termine_avec_succes_l", 0, true, true),
        row("expected fingerprint differing", "", "", {}, QString(64, u'0'), {}, true, true, true, false,
            "ui.audit_screen.audit_valide_avec_divergence", 0, false),
        row("author key differing", "", "", {}, {}, QStringLiteral("abcd"), true, true, true, false,
            "ui.audit_screen.audit_valide_avec_divergence", 0, std::nullopt, false),
        row("expected fingerprint in proof-only mode", record({}), "application/json", {}, fileHash.toUpper(),
            {}, true, true, true, true, "ui.audit_screen.audit_termine_avec_succes_l", 0, true),
        row("short id", "", "", QStringLiteral("abc"), {}, {}, false, false, false, false,
            "ui.audit_screen.identifiant_de_transaction_invalide", 1, std::nullopt, std::nullopt, 0),
        row("latin-1 without charset", record({{"fileBytesB64", nullptr}}).insert(0, " "), "", {}, {}, {},
            true, true, true, true, "ui.audit_screen.audit_termine_avec_succes_l", 0),
    };
    // Every row with its own body takes the next letter, so no row reads what another one put. The
    // sixteen such rows use 'a' to 'p' and cannot meet the capital 'Q' of the id that is not
    // found.
    char fresh = 'a';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString txid = c.txid;
        // An id given in the row wins; otherwise an empty body selects the anchored archive, and a
        // body is put under a new id.
        if (txid.isEmpty()) {
            if (c.body.empty()) {
                txid = fullTxid;
            } else {
                txid = txidFor(fresh++);
                putRaw(txid, c.body, c.contentType);
            }
        }
        // Several rows read the same anchored id, so requests are counted as a difference from
        // this point and not as a total.
        const std::size_t before = c.txid == QStringLiteral("abc") ? 0 : gatewayRequests(txid);
        auto state = makeState();
        // The spaces and the tab must be trimmed before the id is used: further down, verifiedTxid
        // is compared with the bare id.
        state->txidField().setText(QStringLiteral("  ") + txid + QStringLiteral("\t"));
        state->expectedFingerprintField().setText(c.expected);
        state->authorKeyField().setText(c.author);
        awaitTask(state->verifyTransaction());
        EXPECT_FALSE(state->isVerifying);
        EXPECT_EQ(state->archiveAnalysed, c.archiveAnalysed);
        EXPECT_EQ(state->fingerprintChecked, c.fingerprintChecked);
        EXPECT_EQ(state->signatureVerified, c.signatureVerified);
        // Once a run is over, failure is the exact opposite of a verified signature. A divergence
        // in the typed values leaves it false.
        EXPECT_EQ(state->verificationFailed, !c.signatureVerified);
        EXPECT_EQ(state->proofOnlyMode, c.proofOnly);
        EXPECT_EQ(failedLine(*state), c.failed);
        EXPECT_EQ(state->verifiedTxid, txid);
        // After "=" comes a fragment, used where the message carries a detail such as a field or
        // algorithm name: "=publicKey" asks for "publicKey" somewhere in the text. Otherwise the
        // whole text must equal the translation of the key.
        if (c.status.front() == '=') {
            EXPECT_TRUE(state->statusText.contains(QString::fromStdString(c.status.substr(1))))
                << state->statusText.toStdString();
        } else {
            EXPECT_EQ(state->statusText, localisation.tr(c.status.c_str()));
        }
        EXPECT_FALSE(state->statusText.contains(QStringLiteral("Exception: ")));
        // Both sides are optional, so a result that is absent where false is expected also fails
        // here.
        EXPECT_EQ(state->expectedFingerprintMatches, c.fingerprintMatches);
        EXPECT_EQ(state->authorKeyMatches, c.authorMatches);
        if (c.txid != QStringLiteral("abc")) {
            EXPECT_EQ(gatewayRequests(txid) - before, c.requests);
        }
        // A proof-only record brings no archive. With a full one, the bytes kept must be the
        // encrypted archive exactly as it was anchored, because decryption and saving work on
        // them.
        if (c.signatureVerified && !c.proofOnly) {
            EXPECT_EQ(state->downloadedArchive, archive);
            EXPECT_EQ(state->shownFingerprint, fileHash);
        }
    }
}

// What the gateway's reply or the typed id lacks is said in the chosen language, not in the checks' own.
TEST_F(AuditScreenStateTest, RefusedIdsAndRecordsAreWordedInTheChosenLanguage) {
    localisation.setLanguage(QStringLiteral("en"));
    // The expected texts are written out instead of being looked up by key, so that a wrong
    // language or a field name not filled in shows up. Short values such as "ab" are enough, since
    // each record is refused for its form before a hash or a signature matters.
    const struct {
        const char* name;
        std::string body; // put under a fresh txid; empty: the txid is refused before any request
        QString expected;
    } cases[] = {
        {"short id", "",
         QStringLiteral(
             "Invalid transaction id: it must be 43 characters long (letters, digits, “-” or “_”).")},
        {"html", "<html><body>erreur</body></html>",
         QStringLiteral("The ledger's reply is not readable JSON.")},
        {"not an object", "[1, 2]", QStringLiteral("The ledger record is not a JSON object.")},
        {"missing signature", R"({"fileHash":"ab","publicKey":"4b"})",
         QStringLiteral("The ledger record has no “signature” field.")},
        {"public key a number", R"({"fileHash":"ab","signature":"5369","publicKey":42})",
         QStringLiteral("The “publicKey” field of the ledger record must be a text.")},
        {"archive a number", R"({"fileBytesB64":7,"fileHash":"ab","signature":"5369","publicKey":"4b"})",
         QStringLiteral("The “fileBytesB64” field of the ledger record must be a text or null.")},
        {"bad base64",
         R"({"fileBytesB64":"pas du base64!","fileHash":"ab","signature":"5369","publicKey":"4b"})",
         QStringLiteral("The archive in the ledger record is not valid base64.")},
    };
    char fresh = 'e';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Too short for an id, which must have 43 characters. It is kept when the row has no body;
        // the other rows replace it with a new id and put their body there.
        QString txid = QStringLiteral("abc");
        if (!c.body.empty()) {
            txid = txidFor(fresh++);
            putRaw(txid, c.body, "application/json");
        }
        auto state = makeState();
        state->txidField().setText(txid);
        awaitTask(state->verifyTransaction());
        EXPECT_TRUE(state->verificationFailed);
        EXPECT_EQ(state->statusText, c.expected);
    }
}

TEST_F(AuditScreenStateTest, AnIndependentMlDsa87SignatureIsAcceptedAndADamagedOneRefused) {
    std::ifstream in(QV_SOURCE_DIR "/tests/data/verification/mldsa87_noble.json");
    ASSERT_TRUE(in);
    const nlohmann::ordered_json record = nlohmann::ordered_json::parse(in);
    nlohmann::ordered_json damaged = record;
    // A copy, so the record used by the first row stays as it was signed. Index 200 is even and
    // two digits make a byte, so the digit changed below is the upper half of the byte at index
    // 100.
    std::string signature = record["signature"];
    // One byte of the signature changed: its first hex digit flipped.
    signature[200] = signature[200] == '0' ? '1' : '0';
    damaged["signature"] = signature;
    const struct {
        const char* name;
        nlohmann::ordered_json record;
        bool valid;
    } cases[] = {{"as signed", record, true}, {"one byte changed", damaged, false}};
    char fresh = 'm';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString txid = txidFor(fresh++);
        putRaw(txid, c.record.dump(), "application/json");
        auto state = makeState();
        state->txidField().setText(txid);
        awaitTask(state->verifyTransaction());
        // Damage to the signature does not touch the fingerprint, so both rows pass the second
        // step and differ in the third alone.
        EXPECT_TRUE(state->fingerprintChecked);
        EXPECT_EQ(state->signatureVerified, c.valid);
        EXPECT_EQ(failedLine(*state), c.valid ? 0 : 3);
    }
}

TEST_F(AuditScreenStateTest, AStalledGatewayFailsTheFirstStep) {
    const QString txid = txidFor('s');
    putRaw(txid, "{}", "application/json");
    // The reply is held back for 3000 ms while the state below accepts 300 ms of silence, so the
    // limit expires first. Without it the "{}" would arrive after all and the first step would
    // pass.
    backend.post("/control/faults", {{"path", "/ledger/raw/" + txid.toStdString()}, {"delayMs", 3000}});
    localisation.setLanguage(QStringLiteral("en"));
    auto state = makeState(std::chrono::milliseconds(300));
    state->txidField().setText(txid);
    awaitTask(state->verifyTransaction());
    EXPECT_TRUE(state->verificationFailed);
    EXPECT_FALSE(state->archiveAnalysed);
    EXPECT_FALSE(state->isVerifying);
    // Comparing with the translation alone would also pass if both sides were in the wrong
    // language; the literal English beginning checked next settles that.
    EXPECT_EQ(state->statusText, localisation.tr("ui.audit_screen.reseau_indisponible"));
    EXPECT_TRUE(state->statusText.startsWith(QStringLiteral("No answer"))) << "in the chosen language";
}

TEST_F(AuditScreenStateTest, ANewSearchDropsTheResultsOfTheRunningVerification) {
    const QString txid = anchorFull(encrypt(zipOf({{QStringLiteral("a.txt"), "x"}})));
    auto state = makeState();
    state->txidField().setText(txid);
    bool done = false;
    // A named coroutine lambda: its captures must outlive the run.
    const auto verify = [&]() -> QCoro::Task<> {
        co_await state->verifyTransaction();
        done = true;
    };
    // The coroutine starts at once and runs up to its first wait, so the new search comes while
    // the verification is still under way. The task is kept in a variable until it has finished.
    auto run = verify();
    state->startNewSearch();
    // The abandoned run is allowed to finish before anything is checked; looking earlier would
    // miss results written late into the cleared state.
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return done; }, 20000));
    EXPECT_FALSE(state->archiveAnalysed);
    EXPECT_FALSE(state->isVerifying);
    EXPECT_TRUE(state->statusText.isEmpty());
    EXPECT_TRUE(state->txidField().text().isEmpty());
}

TEST_F(AuditScreenStateTest, DecryptsWithThePasswordAsTypedThenTrimmedAndFindsTheCaptureReport) {
    // The two archives differ in where the report lies and in its url: at the top with a text it
    // is recognised, while in a folder with a number the archive opens as plain files.
    const QByteArray topLevel =
        zipOf({{QStringLiteral("photo.jpg"), "jpeg"},
               {QStringLiteral("constat.json"), R"({"url": "https://example.org"})"}});
    const QByteArray inFolder = zipOf({{QStringLiteral("files/constat.json"), R"({"url": 1})"}});
    // Levels of lists inside the report's object, which is itself one level.
    const auto nested = [&](int lists) {
        // The object around the lists counts as a level: 63 lists make 64 levels, which are still
        // read as a report, and 64 lists make 65, which are not. The archive opens in both cases.
        const QByteArray report =
            QByteArray(R"({"captures":)") + QByteArray(lists, '[') + QByteArray(lists, ']') + '}';
        return zipOf({{QStringLiteral("constat.json"), report}});
    };
    // Separates three results that can differ. For "not a zip" the password is right, so the
    // decrypted bytes are kept although no archive can be opened from them. With " secret " typed
    // and "secret" used for sealing, the text as typed fails and the trimmed one opens it; sealed
    // with the spaces, the text as typed already fits.
    struct Case {
        const char* name;
        QByteArray plain;
        QString sealedWith;
        QString typed;
        bool opened;
        bool report;
        bool zipSet;
        std::size_t dialogs; // save attempts allowed after decryption
    } cases[] = {
        {"right password, report at the top", topLevel, QStringLiteral("secret"), QStringLiteral("secret"),
         true, true, true, 1},
        {"typed with spaces, sealed trimmed", inFolder, QStringLiteral("secret"), QStringLiteral(" secret "),
         true, false, true, 1},
        {"typed with spaces, sealed with them", inFolder, QStringLiteral(" secret "),
         QStringLiteral(" secret "), true, false, true, 1},
        {"wrong password", topLevel, QStringLiteral("secret"), QStringLiteral("autre"), false, false, false,
         0},
        {"blank password", topLevel, QStringLiteral("secret"), QStringLiteral("   "), false, false, false, 0},
        {"not a zip", QByteArray("du texte, pas un ZIP"), QStringLiteral("secret"), QStringLiteral("secret"),
         false, false, true, 0},
        {"report as deep as the client reads", nested(63), QStringLiteral("secret"), QStringLiteral("secret"),
         true, true, true, 1},
        {"report nested deeper, shown as files", nested(64), QStringLiteral("secret"),
         QStringLiteral("secret"), true, false, true, 1},
        {"report nested a hundred thousand levels", nested(100000), QStringLiteral("secret"),
         QStringLiteral("secret"), true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString txid = anchorFull(encrypt(c.plain, c.sealedWith));
        auto state = makeState();
        state->txidField().setText(txid);
        awaitTask(state->verifyTransaction());
        // Stops here if verification failed, because there would be no downloaded archive to
        // decrypt and the checks below would mislead.
        ASSERT_TRUE(state->signatureVerified);
        state->passwordField().setText(c.typed);
        awaitTask(state->decryptDownloadedArchive());
        EXPECT_FALSE(state->isDecrypting);
        EXPECT_EQ(state->openedArchive.has_value(), c.opened);
        EXPECT_EQ(state->captureReport.has_value(), c.report);
        EXPECT_EQ(state->decryptedZip.has_value(), c.zipSet);
        // A password of nothing but spaces opens nothing, but it does not count as a failed
        // attempt: decryptFailed stays false and the status text is left unchecked.
        const bool blank = c.typed.trimmed().isEmpty();
        EXPECT_EQ(state->decryptFailed, !c.opened && !blank);
        if (c.opened) {
            // An opened archive has one of two messages, depending on whether a report was found
            // in it.
            EXPECT_EQ(state->decryptStatusText,
                      localisation.tr(c.report ? "ui.audit_screen.constat_web_detecte_archive_dechiffree"
                                               : "ui.audit_screen.archive_dechiffree_avec_succes"));
        } else if (!blank) {
            // A wrong password and decrypted bytes that are not a ZIP share this message.
            EXPECT_EQ(state->decryptStatusText, localisation.tr("ui.audit_screen.mot_de_passe_incorrect_ou"));
        }
    }
}

TEST_F(AuditScreenStateTest, SavesSuggestTheirNamesAndACancelLeavesNoPath) {
    const QString txid = anchorFull(encrypt(zipOf({{QStringLiteral("a.txt"), "x"}}), QStringLiteral("pw")));
    auto state = makeState();
    state->txidField().setText(txid);
    awaitTask(state->verifyTransaction());
    // Used up in this order, one for each save: a cancel, the encrypted archive, then the
    // decrypted one. The dialog just records its requests, so nothing is written to these paths.
    dialog.answers = {std::nullopt, QStringLiteral("/tmp/x/archive.bin"), QStringLiteral("/tmp/x/clair.zip")};
    awaitTask(state->saveDownloadedArchive());
    // After a cancel there must be neither a path nor a save still marked as running, or the
    // second attempt below could not be told from the first.
    EXPECT_FALSE(state->savedArchivePath.has_value());
    EXPECT_FALSE(state->isSavingArchive);
    awaitTask(state->saveDownloadedArchive());
    EXPECT_EQ(state->savedArchivePath, QStringLiteral("/tmp/x/archive.bin"));
    // Asserted before indexing: the cancelled attempt also made a request, so there are two by
    // now.
    ASSERT_EQ(dialog.requests.size(), 2u);
    // The name carries the first 12 characters of the id, and the bytes offered are the archive
    // still encrypted.
    EXPECT_EQ(dialog.requests[0].suggestedName,
              QStringLiteral("quorvantis_") + txid.left(12) + QStringLiteral(".bin"));
    EXPECT_EQ(dialog.requests[0].extensions, QStringList{QStringLiteral("bin")});
    EXPECT_EQ(dialog.requests[0].bytes, *state->downloadedArchive);

    // Decryption has to come before the next save, which offers the decrypted bytes it leaves in
    // the state.
    state->passwordField().setText(QStringLiteral("pw"));
    awaitTask(state->decryptDownloadedArchive());
    awaitTask(state->saveDecryptedDownload());
    EXPECT_EQ(state->savedDecryptedPath, QStringLiteral("/tmp/x/clair.zip"));
    // Index 2 is the third request of the test, after the two for the encrypted archive.
    EXPECT_EQ(dialog.requests[2].suggestedName, QStringLiteral("quorvantis_decrypted.zip"));
    EXPECT_EQ(dialog.requests[2].bytes, *state->decryptedZip);

    // From here on the dialog throws instead of answering. The error must reach the caller, and
    // the running flag must be cleared on that path too; otherwise the state would go on reporting
    // a save that has ended.
    dialog.failure = "disque plein";
    EXPECT_THROW(awaitTask(state->saveDownloadedArchive()), std::runtime_error);
    EXPECT_FALSE(state->isSavingArchive);
}

} // namespace QV_UNIT_ID
} // namespace
