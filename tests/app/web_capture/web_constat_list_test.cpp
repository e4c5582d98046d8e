/*
 * Checks how the local list of captures is read, sorted, expired, saved and shared between users.
 * Each test puts JSON text directly into an in-memory store, calls the service, and looks at the
 * stored text again, so both what is listed and what is kept are visible. Records are told apart
 * by the one digit their fingerprint is made of, which lets a whole list be compared as a short
 * string such as "321". The last test reaches the same service through the provider that feeds the
 * hub.
 */
#include "../../support/await_task.h"
#include "../../support/in_memory_secure_box_store.h"
#include "../../support/wait_until.h"
#include "format/json_within_depth.h"
#include "state/provider_container.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/services/web_constat_service.h"
#include "web_capture/web_capture_providers.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using quorvantis::framework::kMaxJsonDepth;
using quorvantis::testing::awaitTask;
using quorvantis::testing::InMemorySecureBoxStore;
using quorvantis::web_capture::parseWebConstatTime;
using quorvantis::web_capture::WebConstat;
using quorvantis::web_capture::WebConstatService;
using quorvantis::web_capture::WebConstatStatus;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// A fixed present makes the ages exact, down to the millisecond at which a draft expires.
const QDateTime kNow = *parseWebConstatTime(QStringLiteral("2026-12-16T12:00:00.000Z"));
// The key under which the service keeps its list. The tests read and write it directly, so it has
// to be the same text as the service's.
const QString kListKey = QStringLiteral("local_web_constats");

// A record whose fingerprint is 64 times the digit, taken hoursAgo before now.
WebConstat record(char digit, WebConstatStatus status, int hoursAgo, std::optional<QString> owner = {}) {
    WebConstat r;
    // Id and fingerprint are equal, so replacing an entry by id can be followed through the
    // fingerprint digits.
    r.id = r.fileHash = QString(64, QLatin1Char(digit));
    r.title = QStringLiteral("Constat ") + QChar(digit);
    // Counted in seconds: an age of 48 hours is 172800 seconds before the fixed present.
    r.timestamp = kNow.addSecs(-3600LL * hoursAgo);
    r.status = status;
    r.auditReport = {QStringLiteral("203.0.113.7"), 12, false, QStringLiteral("linux Debian"),
                     QStringLiteral("2026-12-16T09:00:00.000Z")};
    r.txid =
        status == WebConstatStatus::anchored ? std::optional<QString>(QStringLiteral("tx")) : std::nullopt;
    r.signature = QStringLiteral("ab");
    r.publicKey = QStringLiteral("cd");
    r.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    r.ownerUid = std::move(owner);
    return r;
}

Json entry(const WebConstat& r) {
    return r.toMap();
}

// An entry the list never holds, with a marker to find it again.
Json badEntry(const char* marker, const std::function<void(Json&)>& change) {
    // Starts from a valid record, so what change does is the reason the entry cannot be read.
    // change runs last and may therefore overwrite or erase anything, even the marker.
    Json e = entry(record('f', WebConstatStatus::anchored, 1));
    e["title"] = marker;
    change(e);
    return e;
}

// The service is given callbacks that read signedIn and now at the time of each call, so a test
// can switch user or move the clock without building a new service.
class WebConstatListTest : public ::testing::Test {
protected:
    std::shared_ptr<InMemorySecureBoxStore> box = std::make_shared<InMemorySecureBoxStore>();
    std::optional<QString> signedIn;
    QDateTime now = kNow;
    QStringList lines;
    QTemporaryDir documents;
    // Declared after the members it uses. Members are initialised in order of declaration, and box
    // and documents must exist before the service is built from them. They are also destroyed
    // after it.
    WebConstatService service{WebConstatService::Parts{
        .store = box,
        .signedInUid = [this] { return signedIn; },
        .documentsFolder = documents.path(),
        .console = [this](const QString& line) { lines.append(line); },
        .clock = [this] { return now; },
    }};

    // Writes the text past the service, so a test can store lists that the service itself would
    // not write.
    void store(const Json& list) { box->seed(kListKey, QString::fromStdString(list.dump())); }
    Json stored() const { return Json::parse(box->value(kListKey).toStdString()); }
    // The digits come in the order the service lists them, so a comparison checks the sorting and
    // the filtering at once.
    QString loadedDigits() {
        QString digits;
        for (const WebConstat& r : service.loadWebConstats()) {
            digits += r.fileHash.left(1);
        }
        return digits;
    }
    // The first characters of the stored entries' fingerprints, "?" for an entry without one.
    QString storedDigits() const {
        QString digits;
        for (const Json& e : stored()) {
            digits += e.contains("fileHash") && e["fileHash"].is_string()
                          ? QString::fromStdString(e["fileHash"].get<std::string>()).left(1)
                          : QStringLiteral("?");
        }
        return digits;
    }
};

TEST_F(WebConstatListTest, NothingStoredLoadsEmptyAndWritesNothing) {
    // Covers a key that was never written and one that holds an empty text. Neither is an error,
    // and loading must not replace either of them with an empty list.
    for (const std::optional<QString>& text : {std::optional<QString>(), std::optional<QString>(QString())}) {
        SCOPED_TRACE(text ? "empty text" : "no text");
        if (text) {
            box->seed(kListKey, *text);
        }
        EXPECT_TRUE(service.loadWebConstats().empty());
        EXPECT_EQ(box->value(kListKey), text.value_or(QString()));
    }
}

// An entry the service cannot read may still matter to somebody, so it is hidden from the list but
// must survive both loads and saves unchanged. The four cases are a wrong value, an absent key, a
// wrong number type and an element that is no object.
TEST_F(WebConstatListTest, UnreadableEntriesAreHiddenAndKeptAsStored) {
    const Json bad = Json::array({
        badEntry("pending", [](Json& e) { e["status"] = "pending"; }),
        badEntry("no key", [](Json& e) { e.erase("publicKey"); }),
        badEntry("float offset", [](Json& e) { e["auditReport"]["ntpOffsetMs"] = 1.5; }),
        "not an object",
    });
    Json list = Json::array({entry(record('1', WebConstatStatus::anchored, 5))});
    for (const Json& e : bad) {
        list.push_back(e);
    }
    list.push_back(entry(record('2', WebConstatStatus::draft, 1)));
    store(list);
    const QString before = box->value(kListKey);

    // Stored as 1 then 2, listed as 2 then 1: the newer capture, one hour old, comes before the
    // one of five hours.
    EXPECT_EQ(loadedDigits(), QStringLiteral("21"));
    EXPECT_EQ(box->value(kListKey), before) << "nothing was dropped, so nothing is written";
    // One line for each unreadable entry. The count also shows that only one load has happened so
    // far.
    EXPECT_EQ(
        lines.filter(QStringLiteral("[WEB_CONSTAT] Failed to load local constat, kept as stored: ")).size(),
        4);

    // A save keeps them too, verbatim, after the readable records.
    awaitTask(service.saveWebConstat(record('3', WebConstatStatus::anchored, 0)));
    const Json after = stored();
    // Seven entries: the new one, the two readable ones and the four unreadable ones, which
    // therefore start at index 3.
    ASSERT_EQ(after.size(), 7U);
    EXPECT_EQ(storedDigits().left(3), QStringLiteral("321"));
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(after[3 + i], bad[i]) << i;
    }
}

TEST_F(WebConstatListTest, ExpiredDraftsLeaveAtTheFirstLoadAfterFortyEightHours) {
    store(Json::array({entry(record('1', WebConstatStatus::draft, 48)),
                       entry(record('2', WebConstatStatus::anchored, 100)),
                       badEntry("bad", [](Json& e) { e["status"] = "x"; }),
                       entry(record('3', WebConstatStatus::draft, 1))}));
    const QString before = box->value(kListKey);
    // Sorted by age: 1 hour, 48 hours, 100 hours. The anchored capture is past the limit too, but
    // only drafts expire.
    EXPECT_EQ(loadedDigits(), QStringLiteral("312"));
    EXPECT_EQ(box->value(kListKey), before) << "a draft of exactly 48 hours is still listed";

    // One millisecond more takes the draft over the limit, which shows that the limit itself still
    // belongs to the allowed time.
    now = now.addMSecs(1);
    EXPECT_EQ(loadedDigits(), QStringLiteral("32"));
    // The load does not wait for its own rewrite, so the store is polled until the entry has gone.
    ASSERT_TRUE(quorvantis::testing::waitUntil([this] { return storedDigits().size() == 3; }));
    EXPECT_EQ(storedDigits(), QStringLiteral("32f")) << "rewritten newest first, the unreadable entry kept";
    EXPECT_EQ(stored()[2]["title"], "bad");
}

// Saving replaces the entry with the same id instead of adding a second one. This is how a draft
// turns into its anchored form without being listed twice.
TEST_F(WebConstatListTest, SaveReplacesTheSameIdAndPutsItFirst) {
    store(Json::array({entry(record('1', WebConstatStatus::anchored, 3)),
                       entry(record('2', WebConstatStatus::draft, 2)),
                       entry(record('3', WebConstatStatus::draft, 60))}));
    WebConstat anchored = record('2', WebConstatStatus::anchored, 2);
    anchored.txid = QStringLiteral("new");
    awaitTask(service.saveWebConstat(anchored));
    EXPECT_EQ(storedDigits(), QStringLiteral("21")) << "the expired draft went with the save";
    EXPECT_EQ(stored()[0]["txid"], "new");
    // The new record is ten hours old yet is stored first, because a save puts its record at the
    // front whatever its age. Loading sorts by time, so the same three come out as 2, 1 and 4,
    // aged 2, 3 and 10 hours.
    awaitTask(service.saveWebConstat(record('4', WebConstatStatus::draft, 10)));
    EXPECT_EQ(storedDigits(), QStringLiteral("421"));
    EXPECT_EQ(loadedDigits(), QStringLiteral("214"));
}

TEST_F(WebConstatListTest, ATextThatIsNoListIsCopiedAsideBeforeASave) {
    const QString readable = QString::fromStdString(entry(record('2', WebConstatStatus::anchored, 1)).dump());
    // The last text has kMaxJsonDepth brackets inside the outer list, which makes one level more
    // than the limit. Its closing run is one longer than its opening run because it also closes
    // the outer list. A single entry that is too deep makes the whole text unreadable, the good
    // capture beside it included.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"broken", QStringLiteral("{\"broken\":")},
        // Copying or writing back such an entry once overflowed the stack.
        {"a readable capture beside an entry nested 100000 deep",
         QLatin1Char('[') + readable + QLatin1Char(',') + QString(100000, u'[') + QString(100001, u']')},
        {"nested one level too deep", QLatin1Char('[') + readable + QLatin1Char(',') +
                                          QString(kMaxJsonDepth, u'[') + QString(kMaxJsonDepth + 1, u']')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->seed(kListKey, c.text);
        // Loading shows nothing and leaves the text alone. Only the save, which has to overwrite
        // the key, first puts the old text aside.
        EXPECT_TRUE(service.loadWebConstats().empty());
        EXPECT_EQ(box->value(kListKey), c.text);
        awaitTask(service.saveWebConstat(record('1', WebConstatStatus::draft, 0)));
        EXPECT_EQ(storedDigits(), QStringLiteral("1"));
        // The copy's key ends in the clock's milliseconds. The clock stands still here, so each
        // case writes to the same key and replaces the copy of the case before.
        const QString copyKey =
            QStringLiteral("local_web_constats_unreadable_") + QString::number(kNow.toMSecsSinceEpoch());
        EXPECT_EQ(box->value(copyKey), c.text);
    }
}

TEST_F(WebConstatListTest, AListNestedToTheDepthLimitStillReads) {
    const QString readable = QString::fromStdString(entry(record('2', WebConstatStatus::anchored, 1)).dump());
    // One level fewer than the limit, plus the outer list, gives exactly the limit. The text is
    // then parsed, and the nested array is merely one unreadable entry among readable ones.
    const QString deepest = QString(kMaxJsonDepth - 1, u'[') + QString(kMaxJsonDepth - 1, u']');
    box->seed(kListKey, QLatin1Char('[') + readable + QLatin1Char(',') + deepest + QLatin1Char(']'));
    EXPECT_EQ(loadedDigits(), QStringLiteral("2"));
    awaitTask(service.saveWebConstat(record('1', WebConstatStatus::draft, 0)));
    EXPECT_EQ(storedDigits(), QStringLiteral("12?")) << "the deep entry is kept as stored";
}

// A save that cannot be written has to throw, or the caller would take the capture for stored. The
// earlier list must still be there afterwards.
TEST_F(WebConstatListTest, AFailedSaveReachesTheCaller) {
    store(Json::array({entry(record('1', WebConstatStatus::anchored, 3))}));
    const QString before = box->value(kListKey);
    box->failWrites = true;
    EXPECT_THROW(awaitTask(service.saveWebConstat(record('2', WebConstatStatus::draft, 0))), std::exception);
    box->failWrites = false;
    EXPECT_EQ(box->value(kListKey), before);
}

// The store is shared by everyone who uses the machine. A capture with an owner is listed for that
// owner only, one without an owner is listed for everybody, and nobody's save may remove what they
// cannot see.
TEST_F(WebConstatListTest, EachUserSeesOwnAndOwnerlessCapturesAndKeepsTheOthers) {
    store(Json::array({entry(record('1', WebConstatStatus::anchored, 1, QStringLiteral("alice"))),
                       entry(record('2', WebConstatStatus::anchored, 2, QStringLiteral("bob"))),
                       entry(record('3', WebConstatStatus::anchored, 3))}));
    const struct {
        const char* name;
        std::optional<QString> uid;
        QString listed;
    } cases[] = {
        {"alice", QStringLiteral("alice"), QStringLiteral("13")},
        {"bob", QStringLiteral("bob"), QStringLiteral("23")},
        {"nobody", std::nullopt, QStringLiteral("3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signedIn = c.uid;
        EXPECT_EQ(loadedDigits(), c.listed);
    }
    signedIn = QStringLiteral("alice");
    awaitTask(service.saveWebConstat(record('4', WebConstatStatus::anchored, 0, QStringLiteral("alice"))));
    // The new record goes to the front, and the entry of the other user keeps its place although
    // it is hidden from the one who saves.
    EXPECT_EQ(storedDigits(), QStringLiteral("4123"));

    // A shown list written back leaves the hidden captures in the store.
    std::vector<WebConstat> shown = service.loadWebConstats();
    shown.erase(shown.begin());
    // The list passed in holds 1 and 3. The hidden 2 is added behind them, giving "132". The call
    // does not wait for the write, hence the polling.
    service.writeWebConstats(shown);
    quorvantis::testing::waitUntil([this] { return storedDigits().size() == 3; });
    EXPECT_EQ(storedDigits(), QStringLiteral("132"));
}

// The provider keeps the list it has read until reload() is called. Its service is passed as a
// shared_ptr that points at the fixture's member but owns nothing, so the container cannot delete
// it. That works because the container ends with the test body, before the fixture does.
TEST_F(WebConstatListTest, TheHubsListChangesOnlyWhenReloaded) {
    using quorvantis::framework::state::ProviderContainer;
    using quorvantis::web_capture::localWebConstatsProvider;
    store(Json::array({entry(record('1', WebConstatStatus::anchored, 3, QStringLiteral("alice"))),
                       entry(record('2', WebConstatStatus::anchored, 2, QStringLiteral("bob")))}));
    signedIn = QStringLiteral("alice");
    // The hub's service is the fixture's, not owned by the container.
    ProviderContainer container({quorvantis::web_capture::webConstatServiceProvider.overrideWithValue(
        std::shared_ptr<WebConstatService>(std::shared_ptr<void>(), &service))});
    std::vector<QString> shown;
    const auto digitsOf = [](const std::vector<WebConstat>& list) {
        QString digits;
        for (const WebConstat& r : list) {
            digits += r.fileHash.left(1);
        }
        return digits;
    };
    // The final true asks for the current value at once, which is why the first list is recorded
    // before anything has changed.
    const auto subscription = container.listen(
        localWebConstatsProvider,
        [&](const std::vector<WebConstat>*, const std::vector<WebConstat>& next) {
            shown.push_back(digitsOf(next));
        },
        true);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("1")});

    awaitTask(service.saveWebConstat(record('3', WebConstatStatus::draft, 0, QStringLiteral("alice"))));
    EXPECT_EQ(digitsOf(container.read(localWebConstatsProvider)), QStringLiteral("1"))
        << "a save does not refresh the list";
    container.notifier(localWebConstatsProvider).reload();
    EXPECT_EQ(digitsOf(container.read(localWebConstatsProvider)), QStringLiteral("31"));

    // Another user signed in: the reload reads the store again for that user.
    signedIn = QStringLiteral("bob");
    container.notifier(localWebConstatsProvider).reload();
    EXPECT_EQ(digitsOf(container.read(localWebConstatsProvider)), QStringLiteral("2"));
    // Three notifications for one start and two reloads. The save in between added none.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("2")}));
}

} // namespace QV_UNIT_ID
} // namespace
