#include "../../support/qt_printers.h"
#include "errors/app_exception.h"
#include "identity/pqc/pqc_service.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation_backend_fixture.h"
#include "state/provider_container.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <functional>

using namespace quorvantis::notarisation;
using quorvantis::framework::AppException;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// Two minutes, in milliseconds, given to runTask for the long work: key derivation, anchoring and
// catch-up runs.
constexpr int kRunMs = 120000;

// Drafts whose archives are cached here, signed with the phrase's key pair, as the pipeline leaves them
// when the anchoring fails; and the stand-in that anchors them and issues their timestamps.
class DraftFixture : public quorvantis::testing::NotarisationBackendFixture {
public:
    void putAnchoring(const nlohmann::json& settings) {
        ASSERT_EQ(backend.put("/control/anchoring", settings).status, 200);
    }
    // Late by ten minutes of the stand-in's clock, well within the ID token's hour.
    void delayAuthority() {
        ASSERT_EQ(
            backend.put("/control/timestamp-authority", {{"mode", "delayed"}, {"delaySeconds", 600}}).status,
            200);
    }
    // Moves the clock by the same 600 seconds as the delay, so the timestamps fall due without
    // real waiting. The two numbers must change together.
    void releaseAuthority() {
        ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", 600}}).status, 200);
    }
    void giveCredits(int credits) {
        ASSERT_EQ(backend.put("/control/credits", {{"uid", uid.toStdString()}, {"credits", credits}}).status,
                  200);
    }
    // Ends the session and also clears the fixture's own flag. A test that wants to read the
    // user's list afterwards has to set the flag again.
    void signOut() {
        runTask(auth.signOut());
        signedIn = false;
    }
    // This and its neighbours are public because the lambdas in the case tables are not members of
    // the fixture and reach it through them.
    void failBoxWrites() { box->failWrites = true; }
    void injectFault(const nlohmann::json& fault) { addFault(fault); }
    QString originText() const { return origin; }
    bool hasLine(const QString& line) const { return logged(line); }
    // The limit is set before the repository is made anew, as the one already built would not be
    // the one to use it. Drafts saved earlier are in the store and are found by the new repository
    // as well.
    void shortenInactivityLimit(std::chrono::milliseconds limit) {
        inactivityLimit = limit;
        repository = makeRepository();
    }
    void shortenStatusLimit(std::chrono::milliseconds limit) {
        timestampStatusLimit = limit;
        repository = makeRepository();
    }
    QString tr(const char* key,
               std::initializer_list<quorvantis::framework::Localisation::NamedArgument> named = {}) const {
        return localisation.tr(key, named);
    }
    // Gives the rest of the first line with this prefix, so the expected message is built from the
    // body that was really received. Without such a line the placeholder text makes the comparison
    // fail readably.
    QString backendErrorBody() const {
        const QString prefix = QStringLiteral("[NOTARISATION] Backend error: ");
        for (const QString& line : logLines) {
            if (line.startsWith(prefix)) {
                return line.mid(prefix.size());
            }
        }
        return QStringLiteral("<no backend error line>");
    }
    std::int64_t credits() {
        return backend.get("/control/credits/" + uid.toStdString()).body["credits"].get<std::int64_t>();
    }
    std::vector<quorvantis::backend::RequestLog::Entry> requestsTo(const std::string& path) const {
        return backend.server->requests().to(path);
    }
    // The fingerprint is part of the path, so this counts the requests for one proof and not those
    // of the whole run.
    std::size_t statusRequests(const NotarisationRecord& record) const {
        return requestsTo("/timestamp-status/" + record.fileHash.toStdString()).size();
    }
    // Must give the name under which the repository looks for a cached archive, since makeDraft
    // writes the file straight to this path.
    QString vaultPath(const QString& fileHash) const {
        return documentsFolder.filePath(QStringLiteral("vault_") + fileHash + QStringLiteral(".bin"));
    }
    // The message of a failed anchoring, or "<none>" with the anchored record in made.
    QString failureOf(const NotarisationRecord& draft, std::optional<NotarisationRecord>& made) {
        // On a failure made keeps the value it had, so a caller passes an empty optional and can
        // tell the two outcomes apart. Exceptions other than AppException pass through and fail
        // the test.
        try {
            made = runTask(repository->anchorDraft(draft), kRunMs);
        } catch (const AppException& error) {
            return error.message();
        }
        return QStringLiteral("<none>");
    }

    // A draft of archive n: its file cached, its record and password stored, as a failed anchoring
    // leaves them.
    NotarisationRecord makeDraft(int n, std::optional<QString> seal = std::nullopt) {
        // Static, so the pair is derived once in a test process and shared by later drafts,
        // whichever test makes them.
        static const quorvantis::identity::PqcKeyPair keyPair = runTask(
            quorvantis::identity::PqcService().derivePqcKeyPair(QString::fromLatin1(kPhrase)), kRunMs);
        // The bytes depend on n alone, number included in each of the 40 repeats. The same n
        // therefore gives the same fingerprint, file and record, and drafts that must differ need
        // different numbers.
        const QByteArray archive =
            QByteArray("archive chiffrée n°").append(QByteArray::number(n)).repeated(40);
        NotarisationRecord draft;
        // The record's id is its archive's fingerprint, which is how stored() and the paths find
        // it again.
        draft.fileHash = draft.id =
            QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
        draft.title = QStringLiteral("Brouillon %1").arg(n);
        draft.description = QStringLiteral("Pièce %1").arg(n);
        draft.fileName = QStringLiteral("archive_%1.zip").arg(n);
        draft.fileSize = archive.size();
        draft.status = NotarisationStatus::pending;
        draft.timestamp = now;
        draft.pqcAlgorithm = keyPair.algorithm;
        draft.publicKey = keyPair.publicKey;
        // The signature covers the 32 raw bytes of the digest, not the 64 characters of its hex
        // text.
        draft.signature = quorvantis::identity::PqcService().signWithKeyPair(
            keyPair, QByteArray::fromHex(draft.fileHash.toLatin1()));
        draft.hardwareSealPublicJson = std::move(seal);
        QFile file(vaultPath(draft.fileHash));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Not closed by hand: the file is flushed and closed when it goes out of scope, which is
        // before a caller can anchor the returned draft.
        file.write(archive);
        // The key holds both fingerprint and user id, so the password belongs to this archive and
        // this user.
        box->seed(NotarisationRepository::passwordKey(draft.fileHash, uid), QStringLiteral("pass-%1").arg(n));
        runTask(repository->saveNotarisation(draft));
        return draft;
    }
    // Anchored one after the other, in this order, each then saved.
    std::vector<NotarisationRecord> anchorDrafts(int count) {
        // Counting starts at 1, so the record at index i is draft i + 1. Tests that make another
        // draft alongside pick a number not used here.
        std::vector<NotarisationRecord> anchored;
        for (int n = 1; n <= count; ++n) {
            expectBackups(1);
            anchored.push_back(runTask(repository->anchorDraft(makeDraft(n)), kRunMs));
        }
        return anchored;
    }
    // Reads through the repository rather than the box, so it sees what the app would list. An
    // unknown fingerprint gives an empty optional.
    std::optional<NotarisationRecord> stored(const QString& fileHash) const {
        for (NotarisationRecord& record : repository->loadNotarisations()) {
            if (record.fileHash == fileHash) {
                return record;
            }
        }
        return std::nullopt;
    }
};

// One row of the anchoring table. The name also becomes part of the test's name.
struct AnchorCase {
    const char* name;
    // Called once the draft is saved and before it is sent.
    std::function<void(DraftFixture&, const NotarisationRecord&)> arrange;
    // The message of the failure, or "<none>" when the draft is anchored.
    std::function<QString(DraftFixture&)> message;
    std::size_t requests;
    // Takes the draft and then the anchored record, or the draft twice when the anchoring failed.
    // Left empty in rows with nothing more to check, so it is tested before the call.
    std::function<void(DraftFixture&, const NotarisationRecord&, const NotarisationRecord&)> check = {};
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const AnchorCase& c, std::ostream* out) {
    *out << c.name;
}

class AnchorDraftOutcomes : public DraftFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorDraftOutcomes, AFailureLeavesTheDraftAsItWasAndASuccessIsSaved) {
    const AnchorCase& c = GetParam();
    const NotarisationRecord draft = makeDraft(1, QStringLiteral(R"({"envelopeSha256":"ab","v":1})"));
    c.arrange(*this, draft);
    // Read after the row's changes, so the difference below comes from the anchoring alone.
    const std::int64_t before = credits();
    std::optional<NotarisationRecord> made;
    // The title and description edited since sealing are the ones sent.
    NotarisationRecordChanges edited;
    edited.title = QStringLiteral("Contrat « révisé »");
    edited.description = QStringLiteral("Deux pages");
    // A changed copy: the store still holds the old title and description. After a failure the
    // stored record must therefore equal draft, not sent.
    const NotarisationRecord sent = draft.copyWith(edited);
    const QString message = failureOf(sent, made);
    box->failWrites = false;
    // The user's list, read back whoever is signed in now.
    signedIn = true;
    // The expected text is made only now, because some rows build it from a line that the
    // anchoring has logged.
    EXPECT_EQ(message, c.message(*this));
    EXPECT_TRUE(waitUntil([&] { return requestsTo("/anchor").size() == c.requests; }, 10000))
        << requestsTo("/anchor").size();

    if (!made) {
        EXPECT_EQ(stored(draft.fileHash), std::optional(draft)) << "the draft stays as it was";
        if (c.check) {
            c.check(*this, draft, draft);
        }
        return;
    }
    expectBackups(1);
    EXPECT_EQ(made->status, NotarisationStatus::anchored);
    // Fatal, as the record is of no further use without a ledger id: one must be present and not
    // be an empty text.
    ASSERT_TRUE(made->txid && !made->txid->isEmpty());
    EXPECT_EQ(made->title, sent.title);
    EXPECT_EQ(stored(draft.fileHash), made);
    EXPECT_EQ(credits(), before - 1) << "one charge";
    // Parsed into an ordered object, so the list of keys below checks the order in which they were
    // sent.
    const auto body = Json::parse(requestsTo("/anchor").back().body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"fileBytesB64", "fileHash", "signature", "publicKey", "pqcAlgorithm",
                                        "fileName", "title", "description", "pcap", "fileSize"}));
    EXPECT_EQ(body["fileSize"], draft.fileSize) << "the size whose cost the draft showed";
    EXPECT_EQ(body["title"], "Contrat « révisé »");
    EXPECT_EQ(body["description"], "Deux pages");
    // The seal is stored as a text but sent as a JSON object, not as a string with escaped quotes.
    EXPECT_EQ(body["pcap"], Json::parse(R"({"envelopeSha256":"ab","v":1})"));
    if (c.check) {
        c.check(*this, draft, *made);
    }
}

const std::vector<AnchorCase> kAnchorCases = {
    {"archive_file_missing",
     [](DraftFixture& f, const NotarisationRecord& draft) { QFile::remove(f.vaultPath(draft.fileHash)); },
     [](DraftFixture& f) { return f.tr("ui.notarisation_repository.fichier_coffre_fort_local_manquant"); },
     0},
    {"signed_out", [](DraftFixture& f, const NotarisationRecord&) { f.signOut(); },
     [](DraftFixture& f) { return f.tr("ui.notarisation_repository.utilisateur_non_connecte"); }, 0},
    {"status_500",
     [](DraftFixture& f, const NotarisationRecord&) {
         // A single failure is enough. The row expects one request, which also shows that a
         // refused anchoring is not tried a second time by itself.
         f.putAnchoring({{"failures", 1}, {"status", 500}});
     },
     [](DraftFixture& f) {
         return f.tr("ui.notarisation_repository.ancrage_serveur_echoue",
                     {{QStringLiteral("statusCode"), QStringLiteral("500")},
                      {QStringLiteral("body"), f.backendErrorBody()}});
     },
     1,
     [](DraftFixture& f, const NotarisationRecord&, const NotarisationRecord&) {
         EXPECT_TRUE(f.backendErrorBody().contains(QStringLiteral("Registre indisponible")));
     }},
    {"200_without_txid",
     [](DraftFixture& f, const NotarisationRecord&) {
         // The status says success, but the body has no ledger id. This counts as a failure with a
         // message of its own, and the draft stays.
         f.injectFault({{"path", "/anchor"}, {"status", 200}, {"body", R"({"timestampStatus":"ok"})"}});
     },
     [](DraftFixture& f) { return f.tr("ui.notarisation_repository.l_ancrage_a_reussi_mais"); }, 1},
    {"no_byte_for_too_long",
     [](DraftFixture& f, const NotarisationRecord&) {
         f.shortenInactivityLimit(std::chrono::milliseconds(300));
         f.putAnchoring({{"delayMs", 2500}});
     },
     [](DraftFixture& f) {
         return QStringLiteral("Aucune donnée échangée pendant 0.3 s avec ") +
                QUrl(f.originText() + QStringLiteral("/anchor")).toDisplayString();
     },
     1},
    {"anchored_with_timestamp_and_known_levels",
     [](DraftFixture& f, const NotarisationRecord&) {
         // Two values that the record accepts as they are, in contrast to the next row.
         f.putAnchoring({{"assuranceLevel", "N2"}, {"hardwareSecurityLevel", "tee"}});
     },
     [](DraftFixture&) { return QStringLiteral("<none>"); }, 1,
     [](DraftFixture& f, const NotarisationRecord&, const NotarisationRecord& anchored) {
         EXPECT_EQ(anchored.timestampStatus, QStringLiteral("ok"));
         EXPECT_TRUE(anchored.tsSignatureB64 && anchored.tsCertificatePdfB64 && anchored.timestampedAt &&
                     anchored.tsaProvider);
         EXPECT_FALSE(anchored.needsTimestampCatchUp());
         EXPECT_EQ(anchored.assuranceLevel, QStringLiteral("N2"));
         EXPECT_EQ(anchored.hardwareSecurityLevel, QStringLiteral("tee"));
         EXPECT_TRUE(f.hasLine("[NOTARISATION] Relaying encrypted draft archive to backend..."));
     }},
    {"unknown_levels_keep_the_records",
     [](DraftFixture& f, const NotarisationRecord&) {
         // Nearly right values: "n2" differs from "N2" by its case, and 3 is a number where a text
         // is due. Neither is taken over, so the record keeps what the draft had, which is none,
         // and the anchoring still succeeds.
         f.putAnchoring({{"assuranceLevel", "n2"}, {"hardwareSecurityLevel", 3}});
     },
     [](DraftFixture&) { return QStringLiteral("<none>"); }, 1,
     [](DraftFixture&, const NotarisationRecord&, const NotarisationRecord& anchored) {
         EXPECT_EQ(anchored.assuranceLevel, std::nullopt);
         EXPECT_EQ(anchored.hardwareSecurityLevel, std::nullopt);
     }},
    {"timestamp_delayed", [](DraftFixture& f, const NotarisationRecord&) { f.delayAuthority(); },
     [](DraftFixture&) { return QStringLiteral("<none>"); }, 1,
     [](DraftFixture&, const NotarisationRecord&, const NotarisationRecord& anchored) {
         // A late timestamp does not make the anchoring fail. The record is saved and charged as
         // usual, and marked as waiting for the catch-up.
         EXPECT_EQ(anchored.timestampStatus, QStringLiteral("pending"));
         EXPECT_FALSE(anchored.tsSignatureB64);
         EXPECT_TRUE(anchored.needsTimestampCatchUp());
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, AnchorDraftOutcomes, ::testing::ValuesIn(kAnchorCases),
                         [](const ::testing::TestParamInfo<AnchorCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in such a
                             // name, and each must be unique, so new rows have to follow this as
                             // well.
                             return std::string(info.param.name);
                         });

TEST_F(DraftFixture, ADraftWhoseReplyWasLostIsAnchoredOnceAndKeepsItsLedgerId) {
    // The pipeline's own draft: anchored by the stand-in, its reply lost on the way.
    putAnchoring({{"dropAfterAnchoring", 1}});
    const std::int64_t before = credits();
    NotarisationInput in;
    QTemporaryDir chosen;
    QFile file(chosen.filePath(QStringLiteral("contrat.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("%PDF-1.7 contrat").repeated(100));
    // Closed before the pipeline reads it, so the whole content is on disk.
    file.close();
    in.files = {file.fileName()};
    in.title = QStringLiteral("Contrat");
    in.fileName = QStringLiteral("contrat.zip");
    in.password = QStringLiteral("secret-pass-1");
    in.recoveryPhrase = QString::fromLatin1(kPhrase);
    expectBackups(1);
    EXPECT_THROW(runTask(repository->createNotarisation(in), kRunMs), AppException);
    const auto drafts = repository->loadNotarisations();
    ASSERT_EQ(drafts.size(), 1u);
    ASSERT_TRUE(drafts[0].isDraft());
    EXPECT_EQ(credits(), before - 1) << "the lost anchoring was charged";

    expectBackups(2);
    const NotarisationRecord anchored = runTask(repository->anchorDraft(drafts[0]), kRunMs);
    EXPECT_EQ(credits(), before - 1) << "sent again, not charged again";
    ASSERT_TRUE(anchored.txid);
    EXPECT_EQ(anchored.timestampStatus, QStringLiteral("ok"));
    EXPECT_TRUE(anchored.tsCertificatePdfB64);
    const auto ledger = backend.get("/ledger/raw/" + anchored.txid->toStdString());
    EXPECT_EQ(ledger.body["fileHash"], anchored.fileHash.toStdString());
    // One record in the list: the anchored proof has taken the draft's place and was not added
    // next to it.
    EXPECT_EQ(repository->loadNotarisations(), std::vector<NotarisationRecord>{anchored});
    // Once more: the same ledger id, still one charge.
    EXPECT_EQ(runTask(repository->anchorDraft(drafts[0]), kRunMs).txid, anchored.txid);
    EXPECT_EQ(credits(), before - 1);
    // The backup of the anchored proof carries the stored password.
    ASSERT_TRUE(waitUntil([&] { return endedBackups() == startedBackups(); }, 20000));
    EXPECT_FALSE(loggedStartingWith("[NOTARISATION] Failed to retrieve draft password for backup: "));
}

TEST_F(DraftFixture, ALedgerIdWhoseSaveFailsTwiceIsReportedWithIt) {
    const NotarisationRecord draft = makeDraft(1);
    failBoxWrites();
    expectBackups(1);
    std::optional<NotarisationRecord> made;
    const QString message = failureOf(draft, made);
    box->failWrites = false;
    // Two lines for two tries at saving, while the request log below shows one anchoring: the
    // local save is repeated, not the sending.
    EXPECT_EQ(linesStartingWith("[NOTARISATION] Failed to save anchored notarisation locally: "), 2);
    const auto anchorings = requestsTo("/anchor");
    ASSERT_EQ(anchorings.size(), 1u);
    // The stand-in holds the anchoring; its ledger id is in the message.
    const QString expectedStart =
        tr("ui.notarisation_repository.ancre_mais_sauvegarde_locale_echouee",
           {{QStringLiteral("txid"), QStringLiteral("@@")}, {QStringLiteral("e"), QString()}})
            .section(QStringLiteral("@@"), 0, 0);
    // The message is translated with "@@" in place of the ledger id and cut there. What remains is
    // the text before the id, whatever the wording of the translation.
    EXPECT_TRUE(message.startsWith(expectedStart)) << message.toStdString();
    // A 32-byte id takes 43 characters in unpadded base64url, as 256 bits at 6 bits each make
    // 42.7, rounded up. If no such run is found the text is empty, and the ledger lookup below
    // cannot match the draft.
    const QString txid = QRegularExpression(QStringLiteral("[A-Za-z0-9_-]{43}")).match(message).captured();
    EXPECT_EQ(backend.get("/ledger/raw/" + txid.toStdString()).body["fileHash"],
              draft.fileHash.toStdString());
    // The local record is still the draft, since neither try at saving went through.
    EXPECT_EQ(stored(draft.fileHash), std::optional(draft));
}

// The result is an object to be merged into the request body, so an empty one means that no pcap
// field is sent. An array, a text or broken JSON is dropped without an error.
TEST(PcapBodyField, OnlyAJsonObjectSealGoesIntoTheRequest) {
    struct Case {
        const char* name;
        std::optional<QString> seal;
        Json expected;
    };
    const std::vector<Case> cases = {
        {"none", std::nullopt, Json::object()},
        {"object", QStringLiteral(R"({"b":1,"a":[2]})"), Json::parse(R"({"pcap":{"b":1,"a":[2]}})")},
        {"array", QStringLiteral("[1]"), Json::object()},
        {"text", QStringLiteral(R"("seal")"), Json::object()},
        {"not_json", QStringLiteral("{seal"), Json::object()},
        {"empty", QString(), Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json field = NotarisationRepository::pcapBodyField(c.seal);
        // Compared as text, so the order of the seal's keys counts too: "b" has to stay before
        // "a".
        EXPECT_EQ(field.dump(), c.expected.dump());
    }
}

// The timestamp catch-up over proofs anchored while the authority was late.
class CatchUpFixture : public DraftFixture {
protected:
    // Gives the number of proofs that received their timestamp in this run, not the number asked
    // about.
    int refresh() { return runTask(repository->refreshPendingTimestamps(), kRunMs); }
};

TEST_F(CatchUpFixture, EachRunAsksForTheFirstTwentyWaitingProofsInStoredOrder) {
    delayAuthority();
    // 25 anchorings at one credit each; 100 leaves plenty.
    giveCredits(100);
    const std::vector<NotarisationRecord> anchored = anchorDrafts(25);
    for (const NotarisationRecord& record : anchored) {
        ASSERT_TRUE(record.needsTimestampCatchUp());
    }
    // Still late: every proof is asked about, none changes.
    EXPECT_EQ(refresh(), 0);
    for (std::size_t i = 0; i < anchored.size(); ++i) {
        // The limit is 20 proofs per run, so the last 5 are not asked about at all in this one.
        EXPECT_EQ(statusRequests(anchored[i]), i < 20 ? 1u : 0u) << i;
    }
    EXPECT_EQ(repository->loadNotarisations(), anchored) << "pending leaves them untouched";

    releaseAuthority();
    expectBackups(20);
    // Those first 20 are now complete and no longer wait, which lets the next run reach the 5
    // behind them. As long as they were pending, they would come first again.
    EXPECT_EQ(refresh(), 20);
    expectBackups(5);
    EXPECT_EQ(refresh(), 5);
    EXPECT_EQ(refresh(), 0) << "nothing waits any more";
    const auto stored = repository->loadNotarisations();
    ASSERT_EQ(stored.size(), 25u);
    for (std::size_t i = 0; i < anchored.size(); ++i) {
        SCOPED_TRACE(i);
        // The first 20 were asked about twice, in the late run and in the one after the release.
        // The last 5 were asked about once, in the third run.
        EXPECT_EQ(statusRequests(anchored[i]), i < 20 ? 2u : 1u);
        // The local list named stored hides the member function of that name, so the call needs
        // this.
        const auto record = this->stored(anchored[i].fileHash);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->timestampStatus, QStringLiteral("ok"));
        EXPECT_TRUE(record->tsSignatureB64 && record->timestampedAt && record->tsaProvider);
        EXPECT_EQ(record->txid, anchored[i].txid);
    }
    // One set of tokens per run: each request carries the same ones.
    const auto first = requestsTo("/timestamp-status/" + anchored[0].fileHash.toStdString());
    // Index 1 is the request made after the release; index 0 belongs to the run while the
    // authority was late. The log holds the authorisation header as a fingerprint, so the expected
    // token is put through the same function.
    EXPECT_EQ(first[1].header("X-Firebase-AppCheck"), quorvantis::testing::FixedAppCheckToken::kToken);
    EXPECT_EQ(first[1].header("Authorization"), quorvantis::backend::RequestLog::fingerprint(
                                                    "Bearer " + runTask(auth.idToken()).toStdString()));
    EXPECT_FALSE(loggedStartingWith("[TSA_CATCHUP] "));
}

TEST_F(CatchUpFixture, AProofTheBackendDoesNotKnowIsLeftAlone) {
    delayAuthority();
    const std::vector<NotarisationRecord> anchored = anchorDrafts(1);
    NotarisationRecord unknown = makeDraft(2);
    NotarisationRecordChanges changes;
    changes.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    changes.status = NotarisationStatus::anchored;
    unknown = unknown.copyWith(changes);
    runTask(repository->saveNotarisation(unknown));
    releaseAuthority();
    expectBackups(1);
    // The count has the known proof alone: a 404 is neither an update nor a failure that would
    // show in the result.
    EXPECT_EQ(refresh(), 1);
    EXPECT_EQ(statusRequests(unknown), 1u);
    EXPECT_EQ(stored(unknown.fileHash), unknown) << "a 404 changes nothing";
    EXPECT_EQ(stored(anchored[0].fileHash)->timestampStatus, QStringLiteral("ok"));
}

TEST_F(CatchUpFixture, AProofWithoutAFingerprintIsNotAskedAbout) {
    delayAuthority();
    const std::vector<NotarisationRecord> anchored = anchorDrafts(1);
    // Has an id and a ledger id but no fingerprint, so it qualifies for the catch-up while there
    // is nothing to put at the end of the request path.
    NotarisationRecord unnamed;
    unnamed.id = QStringLiteral("sans-empreinte");
    unnamed.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    unnamed.status = NotarisationStatus::anchored;
    ASSERT_TRUE(unnamed.needsTimestampCatchUp());
    runTask(repository->saveNotarisation(unnamed));
    releaseAuthority();
    expectBackups(1);
    EXPECT_EQ(refresh(), 1);
    // The bare path is what a request with an empty fingerprint would have used.
    EXPECT_TRUE(requestsTo("/timestamp-status/").empty()) << "no request without a fingerprint";
    EXPECT_EQ(stored(anchored[0].fileHash)->timestampStatus, QStringLiteral("ok"));
}

// One row of the table of interrupted runs over three waiting proofs.
struct CatchUpFailure {
    const char* name;
    std::function<void(CatchUpFixture&, const std::vector<NotarisationRecord>&)> arrange;
    // How many proofs are completed before the run ends. As they are taken in stored order, it
    // also tells which: those with an index below it.
    int count;
    // How many of the three proofs were asked about.
    std::size_t asked;
    // The console line that ends the run, or "" for none.
    const char* failure;
};

void PrintTo(const CatchUpFailure& c, std::ostream* out) {
    *out << c.name;
}

class CatchUpFailures : public CatchUpFixture, public ::testing::WithParamInterface<CatchUpFailure> {};

TEST_P(CatchUpFailures, AFailureEndsTheRunWithTheCountSoFar) {
    const CatchUpFailure& c = GetParam();
    delayAuthority();
    const std::vector<NotarisationRecord> anchored = anchorDrafts(3);
    releaseAuthority();
    // Comes after the three anchorings, so the faults, the shortened limit or the sign-out touch
    // the catch-up alone.
    c.arrange(*this, anchored);
    expectBackups(c.count);
    EXPECT_EQ(refresh(), c.count);
    // The row that signs out has cleared this flag, and reading the stored proofs below needs it.
    signedIn = true;
    // Counts proofs and not requests: a proof asked about more than once still adds 1.
    const auto asked = [&] {
        std::size_t count = 0;
        for (const NotarisationRecord& record : anchored) {
            count += statusRequests(record) > 0 ? 1 : 0;
        }
        return count;
    };
    // A request the client gave up on is logged once the stand-in has finished it.
    EXPECT_TRUE(waitUntil([&] { return asked() == c.asked; }, 10000)) << asked();
    // An empty text asks for silence: a run without a signed-in user ends without any catch-up
    // line.
    if (*c.failure != '\0') {
        EXPECT_TRUE(loggedStartingWith(QString::fromUtf8(c.failure))) << logLines.join('\n').toStdString();
    } else {
        EXPECT_FALSE(loggedStartingWith(QStringLiteral("[TSA_CATCHUP] ")));
    }
    // What arrived before the failure is kept. With a count of 1, proof 0 is "ok" while 1 and 2
    // are still "pending".
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored(anchored[i].fileHash)->timestampStatus,
                  i < c.count ? QStringLiteral("ok") : QStringLiteral("pending"))
            << i;
    }
}

const std::vector<CatchUpFailure> kCatchUpFailures = {
    {"body_not_json",
     [](CatchUpFixture& f, const std::vector<NotarisationRecord>& records) {
         // The fault sits on the second proof: the first is completed, the second asked about in
         // vain and the third not reached, hence 1 and 2.
         f.injectFault(
             {{"path", "/timestamp-status/" + records[1].fileHash.toStdString()}, {"malformed", true}});
     },
     1, 2, "[TSA_CATCHUP] Rafraîchissement impossible : "},
    {"status_request_too_long",
     [](CatchUpFixture& f, const std::vector<NotarisationRecord>& records) {
         // 300 ms against a reply held for 2500 ms, on the first proof already, so none is
         // completed and just one is asked about.
         f.shortenStatusLimit(std::chrono::milliseconds(300));
         f.injectFault(
             {{"path", "/timestamp-status/" + records[0].fileHash.toStdString()}, {"delayMs", 2500}});
     },
     0, 1, "[TSA_CATCHUP] Rafraîchissement impossible : Délai d'attente dépassé pour "},
    {"signed_out", [](CatchUpFixture& f, const std::vector<NotarisationRecord>&) { f.signOut(); }, 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, CatchUpFailures, ::testing::ValuesIn(kCatchUpFailures),
                         [](const ::testing::TestParamInfo<CatchUpFailure>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CatchUpFixture, TheListsAreReloadedOnceWhenTimestampsArrivedAndNotOtherwise) {
    namespace fw = quorvantis::framework;
    // The container works on the fixture's own repository, so records saved directly by the test
    // are in the store that the list reads.
    fw::state::ProviderContainer container({notarisationRepositoryProvider.overrideWithValue(repository)});
    int changes = 0;
    const auto subscription = container.listen(
        localNotarisationsProvider,
        [&](const std::vector<NotarisationRecord>*, const std::vector<NotarisationRecord>&) { ++changes; });
    LocalNotarisationsNotifier& proofs = container.notifier(localNotarisationsProvider);

    // Nothing waits: no reload, so a proof saved behind the list's back stays unseen.
    makeDraft(9);
    runTask(proofs.catchUpPendingTimestamps(), kRunMs);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(container.read(localNotarisationsProvider).empty());

    delayAuthority();
    const std::vector<NotarisationRecord> anchored = anchorDrafts(3);
    releaseAuthority();
    expectBackups(3);
    runTask(proofs.catchUpPendingTimestamps(), kRunMs);
    // Three proofs were completed, but the listener hears of one change: the list is reloaded
    // after the run, not after each proof.
    EXPECT_EQ(changes, 1);
    const auto& shown = container.read(localNotarisationsProvider);
    // The three proofs and the draft saved earlier, which comes into view only with this reload.
    ASSERT_EQ(shown.size(), 4u);
    for (const NotarisationRecord& record : shown) {
        // The draft has no timestamp status, so it is let through by being a draft.
        EXPECT_EQ(record.isDraft() || record.timestampStatus == QStringLiteral("ok"), true);
    }
}

} // namespace QV_UNIT_ID
} // namespace
