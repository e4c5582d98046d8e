/*
 * Drives the file-management notifier inside a provider scope and checks how it reconciles the
 * local proofs with the cloud backups, and whose collections it follows. The table tests fill the
 * local box and the cloud first, start the scope, and wait until the local list, the log and the
 * bundle count match the row before they look at details. The lifecycle tests watch a scope as the
 * user, the phrase or the documents change. Whether a live query is open is judged by the requests
 * the test server received, because the notifier's state alone would not show one left behind.
 */
#include "../../support/qt_printers.h"
#include "file_management_notifier_fixture.h"
#include "hosted/documents/collection_reference.h"
#include "identity_providers.h"
#include "proofs/detail/cloud_backup_removal.h"

#include <QElapsedTimer>
#include <algorithm>
#include <map>
#include <ostream>

using namespace quorvantis::notarisation;
using namespace quorvantis::vault;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Repeats one character 64 times, so a row can name a proof by a single character and still get a
// value of full length.
QString fingerprint(char digit) {
    return QString(64, QLatin1Char(digit));
}

// id and fileHash are the same here, as a restorable record needs; withId breaks that on purpose.
NotarisationRecord proof(char digit, const QString& title = QStringLiteral("Contrat")) {
    NotarisationRecord record;
    record.id = record.fileHash = fingerprint(digit);
    record.title = title;
    record.description = QStringLiteral("Deux pages");
    record.fileName = QStringLiteral("contrat.pdf");
    record.fileSize = 4096;
    record.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    record.status = NotarisationStatus::anchored;
    record.timestamp = 1765800000123;
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    return record;
}

// A draft has no txid and is pending, and its timestamp decides whether it is still restored. In
// the rows, one exactly kDraftLifetimeMs old counts as expired, while one 3600000 ms (an hour)
// younger is restored.
NotarisationRecord draft(char digit, qint64 timestamp) {
    NotarisationRecord record = proof(digit, QStringLiteral("Brouillon"));
    record.txid.reset();
    record.status = NotarisationStatus::pending;
    record.timestamp = timestamp;
    return record;
}

// Changes the id and leaves fileHash alone, which gives a record that disagrees with itself. The
// rows expect such a backup to be skipped even when fileHash matches the document it is stored
// under.
NotarisationRecord withId(NotarisationRecord record, char digit) {
    record.id = fingerprint(digit);
    return record;
}

// The rows are built before any fixture exists, so their draft ages need a constant. The test
// copies it into the fixture's clock to make both agree.
constexpr qint64 kNow = 1800000000000;

// A proof already on this machine, with its password stored under the user's key or the one without it.
struct LocalProof {
    NotarisationRecord record;
    // Without a value no password entry is written at all.
    std::optional<QString> password{};
    // Has an effect only together with a password. An entry stored this way must not be taken into
    // the backup, nor show up under the user's key.
    bool passwordWithoutUid = false;
};

// A document in users/{uid}/bundles, as the second client writes it.
struct CloudDocument {
    enum class Kind {
        // The second client's own backup of the record.
        backup,
        // A backup without a proof record.
        withoutRecord,
        // A backup of the record under another recovery phrase.
        otherPhrase,
        // A backup stored under bundleId whose record names another proof.
        storedUnder,
    };
    Kind kind;
    NotarisationRecord record;
    // Goes into the encrypted metadata whatever the kind. Null and empty differ here, yet the rows
    // expect neither to leave a password entry after a restore.
    std::optional<QString> password{};
    // Read for storedUnder only; the other kinds use the record's own fileHash as the document's
    // name.
    QString bundleId{};
};

// One case of the reconciliation: what is on the machine and in the cloud before the scope starts,
// and what must hold once it has settled.
struct Row {
    const char* name;
    std::vector<LocalProof> local;
    std::vector<CloudDocument> cloud;
    // The local list afterwards, in stored order.
    std::vector<char> localAfter;
    // The local backups this machine wrote, with the password each carries.
    std::map<char, std::optional<QString>> backedUp;
    // The password entries under the user's key afterwards.
    std::map<char, std::optional<QString>> passwords;
    // bundleMetadata's keys afterwards.
    std::vector<char> decrypted;
    // Each of these must be in the log. Their order is not checked, and further lines do not fail
    // the row.
    std::vector<QString> lines;
};

using Kind = CloudDocument::Kind;

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

QString line(const char* prefix, char digit) {
    return QString::fromLatin1(prefix) + fingerprint(digit);
}

// Every row also has the cloud backup of the proof f, restored last in the snapshot's order, so once it
// is here the reconciliation of everything before it has been decided.
const Row kRows[] = {
    {"local proofs without a backup are backed up, with the password stored under the user's key only",
     {{proof('a'), QStringLiteral("pa")}, {proof('b'), QStringLiteral("pb"), true}, {proof('c')}},
     {{Kind::backup, proof('f'), QStringLiteral("pf")}},
     {'a', 'b', 'c', 'f'},
     {{'a', QStringLiteral("pa")}, {'b', std::nullopt}, {'c', std::nullopt}},
     {{'a', QStringLiteral("pa")}, {'b', std::nullopt}, {'f', QStringLiteral("pf")}},
     {'a', 'b', 'c', 'f'},
     {line("[FILE_MANAGEMENT] Auto-backed up local notarisation to cloud: ", 'a'),
      line("[FILE_MANAGEMENT] Auto-backed up local notarisation to cloud: ", 'b'),
      line("[FILE_MANAGEMENT] Auto-backed up local notarisation to cloud: ", 'c'),
      line("[FILE_MANAGEMENT] Auto-restored notarisation locally for hash: ", 'f')}},
    {"backed-up proofs missing here are restored in the snapshot's order with their passwords",
     {},
     {{Kind::backup, proof('a'), QStringLiteral("pa")},
      {Kind::backup, proof('b'), QString()},
      {Kind::backup, proof('c')},
      {Kind::backup, proof('f'), QStringLiteral("pf")}},
     {'a', 'b', 'c', 'f'},
     {},
     {{'a', QStringLiteral("pa")}, {'b', std::nullopt}, {'c', std::nullopt}, {'f', QStringLiteral("pf")}},
     {'a', 'b', 'c', 'f'},
     {line("[FILE_MANAGEMENT] Auto-restored notarisation locally for hash: ", 'a'),
      line("[FILE_MANAGEMENT] Auto-restored notarisation locally for hash: ", 'b'),
      line("[FILE_MANAGEMENT] Auto-restored notarisation locally for hash: ", 'c')}},
    {"a proof already here is neither restored again nor backed up, even when its backup differs",
     {{proof('a', QStringLiteral("Ici")), QStringLiteral("mot de passe d'ici")}},
     {{Kind::backup, proof('a', QStringLiteral("Ailleurs")), QStringLiteral("mot de passe d'ailleurs")},
      {Kind::backup, proof('f')}},
     {'a', 'f'},
     {},
     {{'a', QStringLiteral("mot de passe d'ici")}},
     {'a', 'f'},
     {}},
    {"a backup without a record is shown but never restored",
     {},
     {{Kind::withoutRecord, proof('a')}, {Kind::backup, proof('f')}},
     {'f'},
     {},
     {{'a', std::nullopt}},
     {'a', 'f'},
     {}},
    {"a backup under another phrase is listed, not decrypted and not restored",
     {},
     {{Kind::otherPhrase, proof('a'), QStringLiteral("pa")}, {Kind::backup, proof('f')}},
     {'f'},
     {},
     {{'a', std::nullopt}},
     {'f'},
     {line("[FILE_MANAGEMENT] Failed to decrypt bundle metadata for ", 'a') +
      QStringLiteral(": Déchiffrement échoué : Clé invalide ou données corrompues.")}},
    {"a backup whose record is another proof's is not restored under a fingerprint it does not have",
     {},
     {{Kind::storedUnder, proof('c'), QStringLiteral("pc"), fingerprint('a')},
      {Kind::storedUnder, withId(proof('b'), 'e'), QStringLiteral("pb"), fingerprint('b')},
      {Kind::backup, proof('f')}},
     {'f'},
     {},
     {{'a', std::nullopt}, {'b', std::nullopt}, {'c', std::nullopt}},
     {'a', 'b', 'f'},
     {QStringLiteral("[FILE_MANAGEMENT] Skipped restoring backup ") + fingerprint('a') +
          QStringLiteral(": its record is another proof's"),
      QStringLiteral("[FILE_MANAGEMENT] Skipped restoring backup ") + fingerprint('b') +
          QStringLiteral(": its record is another proof's")}},
    {"a draft past its lifetime is not restored, a younger one is",
     {},
     {{Kind::backup, draft('a', kNow - NotarisationRepository::kDraftLifetimeMs), QStringLiteral("pa")},
      {Kind::backup, draft('b', kNow - NotarisationRepository::kDraftLifetimeMs + 3600000),
       QStringLiteral("pb")},
      {Kind::backup, proof('f')}},
     {'b', 'f'},
     {},
     {{'a', std::nullopt}, {'b', QStringLiteral("pb")}},
     {'a', 'b', 'f'},
     {line("[FILE_MANAGEMENT] Skipped restoring expired draft: ", 'a'),
      line("[FILE_MANAGEMENT] Auto-restored notarisation locally for hash: ", 'b')}},
};

// Joins the notifier's fixture with the table, so each row gets its own user, box and cloud.
class FileManagementReconciliation : public quorvantis::testing::FileManagementNotifierFixture,
                                     public ::testing::WithParamInterface<Row> {
protected:
    // Only the plain backup goes through the second client's repository. The other kinds are
    // states it would not write by itself, so their metadata is put together and encrypted here.
    // The assertion leaves only this function, not the test that called it.
    void placeCloud(const CloudDocument& document) {
        BundleMetadata metadata;
        metadata.title = document.record.title;
        metadata.filePassword = document.password;
        switch (document.kind) {
        case Kind::backup:
            ASSERT_TRUE(runTask(otherClient->backupNotarisationMetadata(document.record, document.password)));
            return;
        case Kind::withoutRecord:
            // notarisationMap stays unset, so the bundle can be decrypted and shown but holds
            // nothing to restore.
            writeBackup(document.record.fileHash, metadata, metadataKey());
            return;
        case Kind::otherPhrase:
            metadata.notarisationMap = document.record.toMap();
            // The document itself is well formed and only its key is foreign. It therefore still
            // counts among the bundles, while its decryption fails.
            writeBackup(document.record.fileHash, metadata, metadataKey(kOtherPhrase));
            return;
        case Kind::storedUnder:
            metadata.notarisationMap = document.record.toMap();
            // The document's name and the record's fileHash are chosen apart, which lets a row
            // store proof c under the fingerprint of a.
            writeBackup(document.bundleId, metadata, metadataKey());
            return;
        }
    }

    // Keeps the stored order, because the rows also check where a restored proof lands in the
    // list.
    std::vector<QString> localFingerprints() {
        std::vector<QString> hashes;
        for (const NotarisationRecord& record : repository->loadNotarisations()) {
            hashes.push_back(record.fileHash);
        }
        return hashes;
    }
};

std::vector<QString> fingerprints(const std::vector<char>& digits) {
    std::vector<QString> hashes;
    for (char digit : digits) {
        hashes.push_back(fingerprint(digit));
    }
    return hashes;
}

// Prepares both sides, starts the scope, waits for it to settle and then compares the state, the
// password entries, the stored backups and the log with the row.
TEST_P(FileManagementReconciliation, BacksUpRestoresAndStoresPasswordsAsTheRowSays) {
    const Row& row = GetParam();
    now = kNow;
    const std::vector<CloudDocument>& cloud = row.cloud;
    std::vector<NotarisationRecord> local;
    for (const LocalProof& proof : row.local) {
        local.push_back(proof.record);
        if (proof.password) {
            // The key is built with or without the uid, as the row asks. Only the form with the
            // uid is read back further down.
            runTask(box->writeBoxString(
                NotarisationRepository::passwordKey(proof.record.fileHash, proof.passwordWithoutUid
                                                                               ? std::nullopt
                                                                               : std::optional<QString>(uid)),
                *proof.password));
        }
    }
    // A repository made just for this call writes the list into the shared box. The scope later
    // builds its own over the same box and finds the proofs there.
    runTask(
        makeRepository(box, [this]() -> std::optional<QString> { return uid; })->saveNotarisations(local));
    // The cloud is filled before the scope starts, so the first snapshot can already hold all the
    // row's documents.
    for (const CloudDocument& document : cloud) {
        placeCloud(document);
    }
    startScope();

    const std::vector<QString> expectedLocal = fingerprints(row.localAfter);
    // Backups go on after the snapshot that started them, so one condition alone would come true
    // too early. The local list shows that the restores are done, the log lines that the uploads
    // have finished, and the bundle count that a later snapshot has brought them back.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto* current = state();
            if (current == nullptr || localFingerprints() != expectedLocal) {
                return false;
            }
            for (const auto& [digit, password] : row.backedUp) {
                if (!logged(line("[FILE_MANAGEMENT] Auto-backed up local notarisation to cloud: ", digit))) {
                    return false;
                }
            }
            // Undecryptable bundles count too. In the first row one cloud document and three
            // backups make four.
            return current->bundles.size() == cloud.size() + row.backedUp.size();
        },
        20000))
        << logLines.join('\n').toStdString();

    const FileManagementState* current = state();
    ASSERT_NE(current, nullptr);
    std::vector<QString> decrypted;
    for (auto it = current->bundleMetadata.cbegin(); it != current->bundleMetadata.cend(); ++it) {
        decrypted.push_back(it.key());
    }
    // The map's key order is not part of the contract, so the keys are sorted to match the rows,
    // which list theirs in ascending order.
    std::sort(decrypted.begin(), decrypted.end());
    EXPECT_EQ(decrypted, fingerprints(row.decrypted));
    EXPECT_EQ(current->metadataKey, metadataKey());

    for (const auto& [digit, password] : row.passwords) {
        SCOPED_TRACE(std::string("password of ") + digit);
        // A row's nullopt means that no entry may exist under the user's key, which is not the
        // same as an empty password.
        EXPECT_EQ(box->readBoxString(NotarisationRepository::passwordKey(fingerprint(digit), uid)), password);
    }
    for (const auto& [digit, password] : row.backedUp) {
        SCOPED_TRACE(std::string("backup of ") + digit);
        // Read from the server and decrypted again, so this checks what another machine would get
        // and not what the notifier believes it sent.
        const auto backup = storedBackup(fingerprint(digit));
        ASSERT_TRUE(backup.has_value());
        EXPECT_EQ(backup->filePassword, password);
        ASSERT_TRUE(backup->notarisationMap.has_value());
        EXPECT_EQ(NotarisationRecord::fromMap(*backup->notarisationMap).fileHash, fingerprint(digit));
    }
    // A proof that was here stays as it was.
    for (const LocalProof& proof : row.local) {
        // Records are matched by fileHash and compared whole. In the row where the backup has
        // another title, the local title must survive.
        for (const NotarisationRecord& record : repository->loadNotarisations()) {
            if (record.fileHash == proof.record.fileHash) {
                EXPECT_EQ(record, proof.record);
            }
        }
    }
    for (const QString& expected : row.lines) {
        EXPECT_TRUE(logged(expected)) << expected.toStdString();
    }
    // One reload of the list for the snapshot that restored, none for the later ones.
    EXPECT_EQ(reloads, 1);
    // A reconciliation that broke off part way would leave such a line even if the lists happened
    // to match.
    EXPECT_EQ(linesStartingWith(QStringLiteral("[FILE_MANAGEMENT] Failed during automatic local")), 0);
    EXPECT_EQ(scope->read(localNotarisationsProvider).size(), expectedLocal.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, FileManagementReconciliation, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // rows' sentences cannot serve and the index is used.
                             return "row" + std::to_string(info.index);
                         });

// The stand-in's log of the document store's live queries of a user's collection.
class FileManagementLifecycle : public quorvantis::testing::FileManagementNotifierFixture {
protected:
    // Queries of both collections go to the same address under the user's document. The quoted
    // collection name in the request body is what tells them apart.
    int polls(const QString& owner, const char* collection) const {
        const std::string path = "/firestore.googleapis.com/v1/projects/" + options.projectId.toStdString() +
                                 "/databases/(default)/documents/users/" + owner.toStdString() + ":runQuery";
        int count = 0;
        for (const auto& entry : backend.server->documentRequests().to(path)) {
            count += entry.body.find(std::string("\"") + collection + "\"") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The request log is not cleared in between, so this stays true for an owner once followed. It
    // proves a first start, not that the queries are open now.
    bool followed(const QString& owner) const {
        return polls(owner, "bundles") > 0 && polls(owner, "directories") > 0;
    }
    // Long enough for several polls of a live query that would still be open.
    static void severalPollIntervals() {
        // The condition is never met, so the wait runs its full length of five intervals.
        waitUntil([] { return false; }, int(kSnapshotInterval.count()) * 5);
    }
    // No poll of the owner's collections after the ones already on their way have landed.
    void expectNoMorePolls(const QString& owner) {
        // The first wait lets requests already sent arrive, so that they are not mistaken for new
        // polls. Only then are the counts taken, and the second wait must leave them unchanged.
        severalPollIntervals();
        const int bundles = polls(owner, "bundles");
        const int folders = polls(owner, "directories");
        severalPollIntervals();
        EXPECT_EQ(polls(owner, "bundles"), bundles);
        EXPECT_EQ(polls(owner, "directories"), folders);
    }
    // The provider went through a rebuild since the given number of notifications and holds a value.
    bool rebuiltSince(std::size_t notifications) const {
        bool loading = false;
        for (std::size_t i = notifications; i < seen.size(); ++i) {
            loading = loading || seen[i].isLoading();
        }
        return loading && !seen.back().isLoading() && seen.back().hasValue();
    }
};

// Takes one scope through signed out, signed in, signed out again and a change of account. The
// mark is taken before each step that waits for a rebuild, so an earlier rebuild cannot satisfy
// the wait.
TEST_F(FileManagementLifecycle, FollowsOnlyTheSignedInUserWithAPhraseAndStopsWhenThatChanges) {
    runTask(auth.signOut());
    startScope();
    ASSERT_TRUE(waitUntil([&] { return state() != nullptr; }));
    EXPECT_EQ(*state(), FileManagementState{});
    // Gives a query opened by mistake the time to show itself before zero polls are taken as
    // proof.
    severalPollIntervals();
    EXPECT_EQ(polls(uid, "bundles") + polls(uid, "directories"), 0);

    // Signed in: both collections, with the key of the stored phrase.
    std::size_t mark = seen.size();
    signIn(kEmail, kPassword);
    // No poll had been made for this user before, so here followed does show that both queries
    // started.
    ASSERT_TRUE(waitUntil([&] { return followed(uid) && rebuiltSince(mark); }, 10000));
    EXPECT_EQ(state()->metadataKey, metadataKey());

    // Signed out: the empty state and no more polls.
    mark = seen.size();
    runTask(auth.signOut());
    ASSERT_TRUE(waitUntil([&] { return rebuiltSince(mark); }, 10000));
    EXPECT_EQ(*state(), FileManagementState{});
    expectNoMorePolls(uid);

    // Another account after the first: only the second one is followed.
    signIn(kEmail, kPassword);
    // followed(uid) is already true from the first sign-in, so the wait is for the key, which the
    // empty state lacks.
    ASSERT_TRUE(waitUntil([&] { return state() != nullptr && state()->metadataKey.has_value(); }, 10000));
    const QString first = uid;
    mark = seen.size();
    // Creating an account also signs it in, so the user changes directly from the first to the
    // second, with no sign-out between them.
    const QString second = runTask(auth.createUserWithEmailAndPassword(QStringLiteral("bea@example.org"),
                                                                       QStringLiteral("pass-5678")))
                               .uid;
    ASSERT_TRUE(waitUntil([&] { return followed(second) && rebuiltSince(mark); }, 10000));
    // The second account's queries alone would not prove the switch; the first account's must have
    // ended as well.
    expectNoMorePolls(first);
}

TEST_F(FileManagementLifecycle, WithoutAValidPhraseNothingIsFollowed) {
    // Replaces the valid phrase from setup before the scope starts, so the user is signed in but
    // no key can be derived.
    runTask(box->writeBoxString(QStringLiteral("user_mnemonic"), QStringLiteral("pas une phrase valide")));
    startScope();
    ASSERT_TRUE(waitUntil([&] { return state() != nullptr; }));
    // An invalid phrase must end in the empty state, not in an error.
    EXPECT_EQ(*state(), FileManagementState{});
    severalPollIntervals();
    EXPECT_EQ(polls(uid, "bundles") + polls(uid, "directories"), 0);
}

TEST_F(FileManagementLifecycle, AnInvalidationFollowsAgainWithTheNewKeyAndOnlyOnce) {
    startScope();
    // The first pair of queries must be running before the invalidation, or there would be nothing
    // that could be left open twice.
    ASSERT_TRUE(waitUntil([&] { return followed(uid) && state() != nullptr; }, 10000));

    // As the restore of an identity does once it has saved the new phrase.
    runTask(box->writeBoxString(QStringLiteral("user_mnemonic"), QString::fromLatin1(kOtherPhrase)));
    const std::size_t mark = seen.size();
    // Writing the box does not by itself make the provider build again; the invalidation makes it
    // read the new phrase.
    scope->invalidate(fileManagementProvider);
    ASSERT_TRUE(waitUntil([&] { return rebuiltSince(mark); }, 10000));
    EXPECT_EQ(state()->metadataKey, metadataKey(kOtherPhrase));

    // One pair of live queries: no more reads than one stream makes in the time.
    QElapsedTimer elapsed;
    elapsed.start();
    const int before = polls(uid, "bundles");
    severalPollIntervals();
    severalPollIntervals();
    const int made = polls(uid, "bundles") - before;
    // The two waits span about ten intervals, so one stream makes about ten reads and the limit is
    // about twelve. A second stream left open would bring about twenty. Using the measured time
    // keeps a slow machine from failing the test.
    EXPECT_LE(made, int(elapsed.elapsed() / kSnapshotInterval.count()) + 2);
}

// Each restore changes the stored list, so a snapshot that worked from an old copy of it would
// drop the proof restored just before.
TEST_F(FileManagementLifecycle, TwoQuickSnapshotsRestoringDifferentProofsLeaveBothInTheList) {
    startScope();
    ASSERT_TRUE(waitUntil([&] { return followed(uid) && state() != nullptr; }, 10000));
    ASSERT_TRUE(runTask(otherClient->backupNotarisationMetadata(proof('a'), QStringLiteral("pa"))));
    // Sent without waiting for the first proof to be restored, so the two reconciliations can come
    // close together.
    ASSERT_TRUE(runTask(otherClient->backupNotarisationMetadata(proof('b'), QStringLiteral("pb"))));
    // Waits for the stored list and the decrypted metadata, since either may be complete before
    // the other.
    ASSERT_TRUE(waitUntil(
        [&] { return repository->loadNotarisations().size() == 2 && state()->bundleMetadata.size() == 2; },
        10000));
    // The passwords are checked apart from the list, because each has an entry of its own in the
    // box.
    EXPECT_EQ(box->readBoxString(NotarisationRepository::passwordKey(fingerprint('a'), uid)), "pa");
    EXPECT_EQ(box->readBoxString(NotarisationRepository::passwordKey(fingerprint('b'), uid)), "pb");
    EXPECT_EQ(scope->read(localNotarisationsProvider).size(), 2u);
}

TEST_F(FileManagementLifecycle, AProofDeletedWithItsBackupStaysDeleted) {
    startScope();
    ASSERT_TRUE(waitUntil([&] { return followed(uid) && state() != nullptr; }, 10000));
    ASSERT_TRUE(runTask(otherClient->backupNotarisationMetadata(proof('a'), QStringLiteral("pa"))));
    ASSERT_TRUE(waitUntil([&] { return repository->loadNotarisations().size() == 1; }, 10000));

    // As the proof detail deletes: the backup, then the local entry.
    quorvantis::proofs::CloudBackupRemoval removal(auth, documentStore);
    // The backup goes first. Were the local entry removed while the backup still existed, a
    // snapshot would see a proof missing here and restore it.
    runTask(removal.removeBackup(fingerprint('a')));
    runTask(repository->deleteNotarisation(fingerprint('a')));
    ASSERT_TRUE(waitUntil([&] { return state()->bundleMetadata.isEmpty(); }, 10000));
    // Leaves time for a late snapshot to bring the proof back before its absence is checked.
    severalPollIntervals();
    EXPECT_TRUE(repository->loadNotarisations().empty());
    EXPECT_TRUE(state()->bundleMetadata.isEmpty());
}

// Bundles and folders arrive through separate queries but share one state, so a folder snapshot
// must replace only its own part.
TEST_F(FileManagementLifecycle, FoldersAreMirroredWithoutUndoingTheBackups) {
    startScope();
    ASSERT_TRUE(runTask(otherClient->backupNotarisationMetadata(proof('a'), QStringLiteral("pa"))));
    // The backup has to be in the state before the folders are written, or there would be nothing
    // for them to undo.
    ASSERT_TRUE(waitUntil([&] { return state() != nullptr && state()->bundleMetadata.size() == 1; }, 10000));
    const auto folders =
        documentStore.collection(QStringLiteral("users/") + uid + QStringLiteral("/directories"));
    const QString encrypted = runTask(crypto->encryptMetadataString(
        QStringLiteral(R"({"name":"Juridique","colorHex":"#112233","bundleIds":["a"]})"), metadataKey()));
    // Neither folder has an id field, so the key folder-1 checked below comes from the document's
    // own name.
    runTask(folders.doc(QStringLiteral("folder-1")).set({{QStringLiteral("encryptedMetadata"), encrypted}}));
    // Plain text where ciphertext belongs: the folder is still listed but gets no metadata, hence
    // two directories and one directoryMetadata entry.
    runTask(folders.doc(QStringLiteral("folder-2"))
                .set({{QStringLiteral("encryptedMetadata"), QStringLiteral("pas chiffré")}}));
    ASSERT_TRUE(waitUntil([&] { return state()->directories.size() == 2; }, 10000));
    EXPECT_EQ(state()->directoryMetadata.size(), 1);
    EXPECT_EQ(state()->directoryMetadata.value(QStringLiteral("folder-1")).name, QStringLiteral("Juridique"));
    EXPECT_TRUE(loggedStartingWith("[FILE_MANAGEMENT] Failed to decrypt directory metadata for folder-2: "));
    // Still the one backup from before the folder snapshots.
    EXPECT_EQ(state()->bundleMetadata.size(), 1);
}

} // namespace QV_UNIT_ID
} // namespace
