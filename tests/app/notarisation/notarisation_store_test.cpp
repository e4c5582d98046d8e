/*
 * Checks where notarisation lists are kept in the box store, who sees them and what happens to
 * them on save, delete, purge and damage. The fixture joins an in-memory store, a temporary
 * archive folder, a fixed clock and a captured console into one repository, and tests then act on
 * the repository and inspect the raw store, files and lines. The key of a list depends on the
 * signed-in user at the time of the call, with a shared list for nobody. Another test wires the
 * repository through the provider container, where the displayed list changes only after an
 * explicit reload.
 */
#include "../../support/await_task.h"
#include "../../support/in_memory_secure_box_store.h"
#include "../../support/qt_printers.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation/services/local_notarisations_notifier.h"
#include "notarisation/services/notarisation_repository.h"
#include "session_providers.h"
#include "shell/backend/backend_providers.h"
#include "shell/store/memory_box.h"
#include "shell/store/secure_box_providers.h"
#include "state/provider_container.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace quorvantis::notarisation;
using quorvantis::testing::awaitTask;
using quorvantis::testing::InMemorySecureBoxStore;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// The repository's clock returns this constant, so draft ages are exact to the millisecond and the
// keys of set-aside copies, which contain the time, can be predicted.
constexpr qint64 kNow = 1800000000000;
// Milliseconds, as a 64-bit constant so that products stay in 64 bits: 1000 * kHour is 3600000000,
// already beyond a signed 32-bit integer.
constexpr qint64 kHour = 3600000;
const QString kUid = QStringLiteral("uid-1");

// Repeating one character gives the 64-character length of a fingerprint and lets its first
// character stand for the whole, which is how the helpers below summarise a list.
QString fingerprint(char digit) {
    return QString(64, QLatin1Char(digit));
}

// Anchored by default; passing std::nullopt or an empty txid gives a draft instead. The id and the
// fingerprint are the same text.
NotarisationRecord record(char digit, std::optional<QString> txid = QStringLiteral("tx"),
                          qint64 timestamp = kNow) {
    NotarisationRecord r;
    r.id = r.fileHash = fingerprint(digit);
    r.title = QStringLiteral("Preuve ") + QChar(digit);
    r.txid = std::move(txid);
    // Has to come after the txid is assigned, because isDraft reads it.
    r.status = r.isDraft() ? NotarisationStatus::pending : NotarisationStatus::anchored;
    r.timestamp = timestamp;
    return r;
}

// Builds seed text with the same toMap that produces a record's stored form, keeping the given
// order.
QString listOf(std::initializer_list<NotarisationRecord> records) {
    Json list = Json::array();
    for (const auto& r : records) {
        list.push_back(r.toMap());
    }
    return QString::fromStdString(list.dump());
}

// The fingerprints' first characters of a stored list, or "<absent>" / "<unreadable>".
QString digitsOf(const std::optional<QString>& text) {
    if (!text) {
        return QStringLiteral("<absent>");
    }
    // With exceptions turned off, a parse failure yields a discarded value, which is not an array,
    // so broken text and valid JSON of another kind end in the same answer.
    const auto list = Json::parse(text->toStdString(), nullptr, false);
    if (!list.is_array()) {
        return QStringLiteral("<unreadable>");
    }
    QString digits;
    for (const auto& map : list) {
        // An entry without the key counts as "?", so a list whose records cannot be read can still
        // be summarised: [{"fileSize":"x"}] gives "?".
        digits += QString::fromStdString(map.value("fileHash", std::string("?"))).left(1);
    }
    return digits;
}

// Members are initialised in declaration order and the repository comes last, since makeRepository
// uses the store and the folder path. Keep it after them when adding members.
class NotarisationStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<InMemorySecureBoxStore> store = std::make_shared<InMemorySecureBoxStore>();
    // The default repository reads this through a lambda at each call, so a test can switch user
    // or sign out without building a new repository.
    std::optional<QString> signedIn;
    QTemporaryDir documents;
    QStringList lines;
    std::shared_ptr<NotarisationRepository> repository =
        makeRepository([this] { return signedIn; }, documents.path());

    std::shared_ptr<NotarisationRepository> makeRepository(NotarisationRepository::SignedInUid uid,
                                                           const QString& folder) {
        // The store pointer is copied in, so replacing the fixture's store later has no effect on
        // an existing repository. The console lambda keeps a pointer to the fixture, which must
        // therefore outlive the repository's use.
        return std::make_shared<NotarisationRepository>(
            NotarisationRepository::Parts{.store = store,
                                          .signedInUid = std::move(uid),
                                          .documentsFolder = folder,
                                          .console = [this](const QString& line) { lines.append(line); },
                                          .clock =
                                              [] {
                                                  return kNow;
                                              }});
    }

    // Returns void because ASSERT_TRUE can only be used in such functions; on failure it leaves
    // this helper, not the calling test. The path comes from the current repository, so that must
    // be set up first.
    void cacheArchive(char digit) {
        QFile file(repository->cachedArchivePath(fingerprint(digit)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content is a mere placeholder, as the tests look only at whether the file exists.
        file.write("QRAR");
    }
    bool archiveCached(char digit) const {
        return QFile::exists(repository->cachedArchivePath(fingerprint(digit)));
    }
    // Keeps the order in which the repository returns the records, so callers check order as well
    // as content.
    QString loadedDigits() const {
        QString digits;
        for (const auto& r : repository->loadNotarisations()) {
            digits += r.fileHash.left(1);
        }
        return digits;
    }
};

// One table drives load, save, delete and purge. Each row seeds a store, runs one action and
// compares its result, the stored lists, other entries, archive files and console lines.
TEST_F(NotarisationStoreTest, LoadSaveDeleteMigrateAndPurge) {
    const QString userKey = QStringLiteral("local_notarisations_uid-1");
    const QString legacyKey = QStringLiteral("local_notarisations");
    struct Case {
        const char* name;
        // Decides which key the action uses: local_notarisations_uid-1 for the user, or
        // local_notarisations when empty.
        std::optional<QString> uid;
        // Raw text put in the store before the action: lists and passwords alike, under their full
        // keys.
        std::map<QString, QString> seeded;
        QString cached; // digits of the archives in the documents folder
        std::function<QString(NotarisationRepository&)> act;
        QString result;
        // Order counts. Saving 'b' over a stored "abc" must give "acb", as the old entry is
        // removed and the new one appended.
        std::map<QString, QString> lists; // key -> digits of the stored list
        // For entries that are not lists, such as passwords, where only presence is compared. A
        // signed-in delete must remove the user's password and leave the one under the shared key.
        std::map<QString, bool> entries;  // key -> present
        // Separates the two ways of removing a proof: a delete keeps its cached archive, so "a"
        // stays "a", while a purge removes it, turning "abc" into "bc".
        QString archivesLeft;             // digits of the archives still cached, of those seeded
        // Whole lines, compared exactly and in no particular order. A %1 stands for the archive
        // path, which is not known until the row's folder has been created.
        QStringList expectedLines;
        QStringList unexpectedPrefixes;
    };
    const auto load = [](NotarisationRepository& r) {
        QString digits;
        for (const auto& rec : r.loadNotarisations()) {
            digits += rec.fileHash.left(1);
        }
        return digits;
    };
    // The record is captured by value because the returned function runs later, in the loop.
    // Waiting for the task there makes its writes visible to the checks that follow.
    const auto save = [](NotarisationRecord rec) {
        return [rec](NotarisationRepository& r) {
            awaitTask(r.saveNotarisation(rec));
            return QString();
        };
    };
    const auto remove = [](char digit) {
        return [digit](NotarisationRepository& r) {
            awaitTask(r.deleteNotarisation(fingerprint(digit)));
            return QString();
        };
    };
    // The boolean result of the purge is turned into text so that it fits the same result column
    // as the lists of digits.
    const auto purge = [](NotarisationRepository& r) {
        return awaitTask(r.purgeExpiredDrafts()) ? QStringLiteral("purged") : QStringLiteral("nothing");
    };
    NotarisationRecord renamed = record('b');
    renamed.title = QStringLiteral("Renommée");
    // The purge row traces the limit of 48 hours, or 172800000 ms. Draft 'a' is exactly that old
    // and goes; 'b' is 1 ms younger and stays; 'c' is 1000 hours old but has a txid and stays; 'd'
    // has an empty txid, counts as a draft at 49 hours and goes. That leaves "bc". The next row
    // uses the smallest qint64 as timestamp: subtracting it from kNow would overflow, so the age
    // has to be judged without that subtraction.
    const Case cases[] = {
        {"signed out, empty box", std::nullopt, {}, {}, load, "", {{legacyKey, "<absent>"}}, {}, {}, {}, {}},
        {"signed out, a save writes the shared list",
         std::nullopt,
         {},
         {},
         save(record('a')),
         "",
         {{legacyKey, "a"}},
         {},
         {},
         {"[NOTARISATION] Saved notarisation locally to key local_notarisations. Total: 1"},
         {}},
        {"signed in, the shared list moves to the user",
         kUid,
         {{legacyKey, listOf({record('a'), record('b')})}},
         {},
         load,
         "ab",
         {{userKey, "ab"}, {legacyKey, "<absent>"}},
         {},
         {},
         {"[NOTARISATION] Migrating global notarisations to user-specific key: local_notarisations_uid-1"},
         {}},
        {"signed in with an empty list, the shared list moves too",
         kUid,
         {{userKey, ""}, {legacyKey, listOf({record('c')})}},
         {},
         load,
         "c",
         {{userKey, "c"}, {legacyKey, "<absent>"}},
         {},
         {},
         {},
         {}},
        {"signed in with a list of its own, nothing moves",
         kUid,
         {{userKey, listOf({record('a')})}, {legacyKey, listOf({record('c')})}},
         {},
         load,
         "a",
         {{userKey, "a"}, {legacyKey, "c"}},
         {},
         {},
         {},
         {"[NOTARISATION] Migrating"}},
        {"a save replaces the same proof and moves it last",
         kUid,
         {{userKey, listOf({record('a'), record('b'), record('c')})}},
         {},
         save(renamed),
         "",
         {{userKey, "acb"}},
         {},
         {},
         {"[NOTARISATION] Saved notarisation locally to key local_notarisations_uid-1. Total: 3"},
         {}},
        {"a delete removes the proof and its password, not its archive",
         kUid,
         {{userKey, listOf({record('a'), record('b')})},
          {"proof_password_" + fingerprint('a') + "_uid-1", "pw"},
          {"proof_password_" + fingerprint('a'), "shared pw"}},
         "a",
         remove('a'),
         "",
         {{userKey, "b"}},
         {{"proof_password_" + fingerprint('a') + "_uid-1", false},
          {"proof_password_" + fingerprint('a'), true}},
         "a",
         {"[NOTARISATION] Deleted secure password for notarisation: " + fingerprint('a'),
          "[NOTARISATION] Deleted notarisation locally: " + fingerprint('a')},
         {}},
        {"a delete of an unknown proof still deletes its password",
         kUid,
         {{userKey, listOf({record('b')})}, {"proof_password_" + fingerprint('z') + "_uid-1", "pw"}},
         {},
         remove('z'),
         "",
         {{userKey, "b"}},
         {{"proof_password_" + fingerprint('z') + "_uid-1", false}},
         {},
         {},
         {}},
        {"signed out, a delete uses the shared password key",
         std::nullopt,
         {{legacyKey, listOf({record('a')})}, {"proof_password_" + fingerprint('a'), "pw"}},
         {},
         remove('a'),
         "",
         {{legacyKey, ""}},
         {{"proof_password_" + fingerprint('a'), false}},
         {},
         {},
         {}},
        {"purge: 48 hours to the millisecond, anchored never, an empty txid is a draft",
         kUid,
         {{userKey, listOf({record('a', std::nullopt, kNow - 48 * kHour),
                            record('b', std::nullopt, kNow - 48 * kHour + 1),
                            record('c', QStringLiteral("tx"), kNow - 1000 * kHour),
                            record('d', QString(), kNow - 49 * kHour)})},
          {"proof_password_" + fingerprint('a') + "_uid-1", "pw"}},
         "abc",
         purge,
         "purged",
         {{userKey, "bc"}},
         {{"proof_password_" + fingerprint('a') + "_uid-1", false}},
         "bc",
         {"[DRAFT CLEANUP] Expired draft detected: Preuve a (" + fingerprint('a') + ") - Deleting.",
          "[DRAFT CLEANUP] Deleted cached vault file: " + QStringLiteral("%1"),
          "[DRAFT CLEANUP] Expired draft detected: Preuve d (" + fingerprint('d') + ") - Deleting."},
         {"[DRAFT CLEANUP] Error deleting"}},
        {"purge: a draft dated at the smallest timestamp is expired, not an overflow",
         kUid,
         {{userKey, listOf({record('e', std::nullopt, std::numeric_limits<qint64>::min()),
                            record('f', QStringLiteral("tx"), std::numeric_limits<qint64>::min())})}},
         {},
         purge,
         "purged",
         {{userKey, "f"}},
         {},
         {},
         {"[DRAFT CLEANUP] Expired draft detected: Preuve e (" + fingerprint('e') + ") - Deleting."},
         {}},
        {"purge with nothing expired",
         kUid,
         {{userKey, listOf({record('b', std::nullopt, kNow - 47 * kHour)})}},
         {},
         purge,
         "nothing",
         {{userKey, "b"}},
         {},
         {},
         {},
         {"[DRAFT CLEANUP]"}},
        {"signed in, an unreadable list reads empty and stays",
         kUid,
         {{userKey, "{oops"}},
         {},
         load,
         "",
         {{userKey, "<unreadable>"}},
         {},
         {},
         {"[NOTARISATION] Error decoding local notarisations: Liste de preuves illisible : tableau JSON "
          "attendu."},
         {}},
        {"signed out, an unreadable list reads empty without a line",
         std::nullopt,
         {{legacyKey, "[{\"fileSize\":\"x\"}]"}},
         {},
         load,
         "",
         {{legacyKey, "?"}},
         {},
         {},
         {},
         {"[NOTARISATION]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede makeRepository, which copies the pointer. A new store for each row keeps
        // entries of earlier rows out of the checks.
        store = std::make_shared<InMemorySecureBoxStore>();
        for (const auto& [key, value] : c.seeded) {
            store->seed(key, value);
        }
        // Lives for one pass of the loop and is deleted with its archives at the end, so each row
        // begins with an empty folder.
        QTemporaryDir folder;
        repository = makeRepository([&c] { return c.uid; }, folder.path());
        for (QChar digit : c.cached) {
            cacheArchive(digit.toLatin1());
        }
        // Cleared just before the action, so the unexpected prefixes are checked against lines of
        // this action only.
        lines.clear();

        EXPECT_EQ(c.act(*repository), c.result);

        for (const auto& [key, digits] : c.lists) {
            EXPECT_EQ(digitsOf(store->readBoxString(key)), digits) << key.toStdString();
        }
        for (const auto& [key, present] : c.entries) {
            EXPECT_EQ(store->readBoxString(key).has_value(), present) << key.toStdString();
        }
        // Only seeded archives are examined: those listed in archivesLeft must still exist and the
        // others must be gone.
        for (QChar digit : c.cached) {
            EXPECT_EQ(archiveCached(digit.toLatin1()), c.archivesLeft.contains(digit)) << digit.toLatin1();
        }
        // Taken by value because the placeholder may be filled in below, while the row itself is
        // const.
        for (QString expected : c.expectedLines) {
            if (expected.contains(QStringLiteral("%1"))) {
                // The only line with a placeholder concerns 'a', the one expired draft that had a
                // cached archive; 'd' expires too but had none.
                expected = expected.arg(repository->cachedArchivePath(fingerprint('a')));
            }
            EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n"
                                                  << lines.join('\n').toStdString();
        }
        for (const QString& prefix : c.unexpectedPrefixes) {
            for (const QString& line : lines) {
                EXPECT_FALSE(line.startsWith(prefix)) << line.toStdString();
            }
        }
    }
}

TEST_F(NotarisationStoreTest, TheSharedListMovesOnceToTheFirstUserOnly) {
    store->seed(QStringLiteral("local_notarisations"), listOf({record('a')}));
    signedIn = kUid;
    // Loading is not a pure read here: it moves the shared list under the key of uid-1 and removes
    // the shared key, so the second user finds nothing left to take over.
    EXPECT_EQ(loadedDigits(), QStringLiteral("a"));
    signedIn = QStringLiteral("uid-2");
    EXPECT_EQ(loadedDigits(), QString());
    // Checks the raw store as well, since an empty result alone would not show whether a list had
    // been created for uid-2.
    EXPECT_FALSE(store->readBoxString(QStringLiteral("local_notarisations_uid-2")));
}

TEST_F(NotarisationStoreTest, AnUnreadableListIsCopiedAsideBeforeASaveOrDeleteReplacesIt) {
    signedIn = kUid;
    const QString userKey = QStringLiteral("local_notarisations_uid-1");
    // The user and the clock's time are both part of the name, giving
    // local_notarisations_unreadable_uid-1_1800000000000.
    const QString copyKey = QStringLiteral("local_notarisations_unreadable_uid-1_%1").arg(kNow);
    // Well-formed JSON whose record cannot be read, because 1.5 is not an integer size. One such
    // record makes the whole list count as unreadable.
    const QString damaged =
        QStringLiteral("[{\"fileHash\":\"") + fingerprint('a') + QStringLiteral("\",\"fileSize\":1.5}]");
    store->seed(userKey, damaged);

    // A box that refuses the copy keeps the damaged text and fails the save.
    store->failWrites = true;
    // The order inside the save is what matters: the copy is written before the list is replaced,
    // so a failed copy stops the save while the old text is still in place.
    EXPECT_ANY_THROW(awaitTask(repository->saveNotarisation(record('b'))));
    store->failWrites = false;
    EXPECT_EQ(store->value(userKey), damaged);

    awaitTask(repository->saveNotarisation(record('b')));
    EXPECT_EQ(store->value(copyKey), damaged);
    // A second entry indexes the copies: a JSON array of their keys, stored under the same name
    // without the time.
    EXPECT_EQ(store->value(QStringLiteral("local_notarisations_unreadable_uid-1")),
              QStringLiteral("[\"%1\"]").arg(copyKey));
    // The new list starts from nothing, so it holds 'b' alone; the 'a' of the damaged text
    // survives only in the copy.
    EXPECT_EQ(digitsOf(store->readBoxString(userKey)), QStringLiteral("b"));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("[NOTARISATION] Unreadable local notarisations kept under key: ") + copyKey));

    // Readable now: the next save copies nothing more.
    lines.clear();
    awaitTask(repository->saveNotarisation(record('c')));
    // The index still names a single copy, so the save over a readable list added none.
    EXPECT_EQ(store->value(QStringLiteral("local_notarisations_unreadable_uid-1")),
              QStringLiteral("[\"%1\"]").arg(copyKey));

    // A delete over unreadable text copies it too, signed out without an index.
    signedIn.reset();
    store->seed(QStringLiteral("local_notarisations"), QStringLiteral("not json"));
    awaitTask(repository->deleteNotarisation(fingerprint('c')));
    // Without a user the key has no uid part, only the time.
    EXPECT_EQ(store->value(QStringLiteral("local_notarisations_unreadable_%1").arg(kNow)),
              QStringLiteral("not json"));
    // The list is rewritten as an empty array even though the unreadable text offered no proof to
    // remove.
    EXPECT_EQ(store->value(QStringLiteral("local_notarisations")), QStringLiteral("[]"));
}

TEST(NotarisationProviders, TheListFollowsTheSignedInUserNewestFirstOnceReloaded) {
    namespace fw = quorvantis::framework;
    // Declared before the container, which receives its address, so that it is destroyed after it.
    quorvantis::shell::MemoryBox box;
    box.put(QStringLiteral("local_notarisations_uid-1"),
            listOf({record('a', QStringLiteral("t"), 1000), record('b', QStringLiteral("t"), 3000)}));
    // Filled by the override below when the auth provider is built, and used later to sign out. It
    // is captured by reference, so it too has to outlive the container.
    std::optional<fw::state::StreamSink<std::optional<fw::HostedUser>>> users;
    fw::state::ProviderContainer container(
        {quorvantis::shell::secureBoxProvider.overrideWithValue(&box),
         quorvantis::auth::authStateProvider.overrideWith(
             [&users](fw::state::Ref&, fw::state::StreamSink<std::optional<fw::HostedUser>> sink) {
                 sink.add(fw::HostedUser{QStringLiteral("uid-1"), QString(), false});
                 users = sink;
             }),
         fw::hostedAuthProvider.overrideWithValue(nullptr),
         fw::documents::firebaseFirestoreProvider.overrideWithValue(nullptr),
         quorvantis::shell::backendAccessProvider.overrideWithValue(nullptr),
         quorvantis::shell::backendOriginProvider.overrideWithValue(QString()),
         fw::localisationProvider.overrideWithValue(nullptr)});
    const auto digits = [&] {
        QString text;
        for (const auto& r : container.read(localNotarisationsProvider)) {
            text += r.fileHash.left(1);
        }
        return text;
    };
    // Reading the provider makes sure its override has run, which announces uid-1 and fills the
    // sink, before the list is read for the first time.
    container.read(quorvantis::auth::authStateProvider);
    // The box holds 'a' at 1000 and 'b' at 3000, so the newest first order reverses the stored
    // one.
    EXPECT_EQ(digits(), QStringLiteral("ba"));

    auto repository = container.read(notarisationRepositoryProvider);
    awaitTask(repository->saveNotarisation(record('c', QStringLiteral("t"), 2000)));
    // The save has reached the box, but the notifier still shows the list it loaded before;
    // nothing refreshes it on its own.
    EXPECT_EQ(digits(), QStringLiteral("ba"));
    container.notifier(localNotarisationsProvider).reloadNotarisations();
    // The timestamps are now 3000, 2000 and 1000, so 'c' lands in the middle although it was saved
    // last.
    EXPECT_EQ(digits(), QStringLiteral("bca"));

    // Signed out, the same repository reads the list of nobody.
    users->add(std::nullopt);
    // The reload is what makes the notifier read under the new identity. The box has no shared
    // list, so the result is empty.
    container.notifier(localNotarisationsProvider).reloadNotarisations();
    EXPECT_EQ(digits(), QString());
}

TEST_F(NotarisationStoreTest, TheNotifierShowsTheNewestFirst) {
    // The timestamps 1000, 2000 and 1500 must give "bca", which is neither the input order nor its
    // reverse, so a function that merely kept or flipped the list would fail.
    const auto sorted = LocalNotarisationsNotifier::newestFirst({record('a', QStringLiteral("t"), 1000),
                                                                 record('b', QStringLiteral("t"), 2000),
                                                                 record('c', QStringLiteral("t"), 1500)});
    QString digits;
    for (const auto& r : sorted) {
        digits += r.fileHash.left(1);
    }
    EXPECT_EQ(digits, QStringLiteral("bca"));
}

} // namespace QV_UNIT_ID
} // namespace
