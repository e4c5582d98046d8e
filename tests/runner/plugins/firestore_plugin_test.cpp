/*
 * Tests the Firestore plugin through its method and event channels, with requests and replies as
 * CBOR maps instead of client classes. The helpers funnel each call through invoke, which adds the
 * options and the user's token, and then unpack the reply. When something must happen behind the
 * plugin's back, tests talk to the backend over HTTP, either as another client with a user's token
 * or by placing a fault that answers a coming request to a path. A snapshots call replies with the
 * name of an event channel, on which a SnapshotRecorder then listens. Tests that stop the server
 * do their setup in the store first.
 */
#include "hosted/channel_call.h"
#include "hosted_plugins_fixture.h"

#include <QCborArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cmath>

namespace channels = quorvantis::channels;
namespace framework = quorvantis::framework;
using namespace std::chrono_literals;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Leads to the documents in the store's REST interface. A relative document path appended to it
// gives the request path, both for direct calls and for faults, which have to name the path that
// the plugin will ask for.
const QString kDocumentsPrefix =
    QStringLiteral("/firestore.googleapis.com/v1/projects/quorvantis-app/databases/(default)/documents/");

// Runs the event loop for a while.
void settle(std::chrono::milliseconds time) {
    waitUntil([] { return false; }, int(time.count()));
}

// Values without a plain CBOR counterpart travel as a map with one integer key that tells their
// type. In these tests 0 marks a timestamp, 1 a reference to a document, 3 the server time and 4
// an increment. Field names are strings, so an integer key cannot be mistaken for one.
QCborMap typed(qint64 key, const QCborValue& body) {
    QCborMap map;
    map.insert(key, body);
    return map;
}
QCborMap serverTime() {
    return typed(3, QCborValue(nullptr));
}
QCborMap increment(const QCborValue& by) {
    return typed(4, by);
}

class FirestorePluginTest : public quorvantis::testing::HostedPluginsFixture {
protected:
    struct User {
        QString uid;
        QString idToken;
    };

    channels::MethodChannel documents{module, QStringLiteral("quorvantis/cloud_firestore")};
    // The users are signed up by member initialisers, so the base class must have its backend
    // running by the time it is constructed. Each test gets two new accounts.
    User alice = signUp("alice@example.test");
    User bob = signUp("bob@example.test");

    User signUp(const std::string& email) {
        const auto reply = backend.signUp(email);
        return {QString::fromStdString(reply["localId"].get<std::string>()),
                QString::fromStdString(reply["idToken"].get<std::string>())};
    }
    // Builds a path inside the user's own tree: rest notes/a becomes users/<uid>/notes/a. The
    // store refuses such a path to other users, which the permission tests rely on.
    static QString own(const User& user, const QString& rest) {
        return QStringLiteral("users/") + user.uid + QLatin1Char('/') + rest;
    }
    // Takes args by value because the two common entries are added to the copy. The task is
    // returned unawaited, so a test can pass it to runTask, to failureOf when an error is
    // expected, or await it in a coroutine of its own.
    QCoro::Task<QCborValue> invoke(const User& user, const QString& method, QCborMap args) {
        args.insert(QStringLiteral("options"), options.toMap());
        args.insert(QStringLiteral("idToken"), user.idToken);
        return framework::ChannelCall::invoke(documents, method, args);
    }
    QCborValue call(const User& user, const QString& method, const QCborMap& args) {
        return runTask(invoke(user, method, args));
    }
    // Asks the server unless told otherwise, so that a check sees the state of the store and not a
    // cached copy. The fallback to the cache has to be requested with the source named default.
    QCborMap get(const User& user, const QString& path, const QString& source = QStringLiteral("server")) {
        return call(user, QStringLiteral("DocumentReference#get"),
                    {{QStringLiteral("path"), path}, {QStringLiteral("source"), source}})
            .toMap();
    }
    void set(const User& user, const QString& path, const QCborMap& data, bool merge = false) {
        call(user, QStringLiteral("DocumentReference#set"),
             {{QStringLiteral("path"), path},
              {QStringLiteral("data"), data},
              {QStringLiteral("merge"), merge}});
    }
    // A missing document has null data, which toMap turns into an empty map. Tests that must tell
    // a missing document from an empty one therefore look at exists, or at the data value itself.
    static QCborMap dataOf(const QCborMap& snapshot) {
        return snapshot.value(QStringLiteral("data")).toMap();
    }
    QCborMap query(const User& user, const QCborMap& q) {
        return call(user, QStringLiteral("Query#get"), {{QStringLiteral("query"), q}}).toMap();
    }
    // Keeps the last segment of each path, in the order of the reply. That allows documents from
    // collections at different depths to be compared by id, and the order of the query to be
    // checked along with its content.
    static QStringList idsOf(const QCborMap& result) {
        QStringList ids;
        for (const QCborValue& document : result.value(QStringLiteral("documents")).toArray()) {
            ids.append(
                document.toMap().value(QStringLiteral("path")).toString().section(QLatin1Char('/'), -1));
        }
        return ids;
    }
    // Another client of the same account, writing straight to the store.
    void patchElsewhere(const User& user, const QString& path, const std::string& fieldsJson) {
        const auto reply =
            backend.client->Patch((kDocumentsPrefix + path).toStdString(),
                                  quorvantis::testing::BackendClient::bearer(user.idToken.toStdString()),
                                  R"({"fields":)" + fieldsJson + "}", "application/json");
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // the change not made.
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
    }
    void deleteElsewhere(const User& user, const QString& path) {
        const auto reply =
            backend.client->Delete((kDocumentsPrefix + path).toStdString(),
                                   quorvantis::testing::BackendClient::bearer(user.idToken.toStdString()));
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
    }
};

// The values are chosen for what a careless conversion would lose. The integer 9007199254740993 is
// 2^53 + 1, which a double cannot hold; the blob contains a zero byte and one that is not valid
// UTF-8; 3.0 could turn into the integer 3, and -0.0 into plain zero.
TEST_F(FirestorePluginTest, TypedValuesComeBackFromTheStoreAsWritten) {
    // Keys in the store's order, so the maps compare equal.
    const QCborMap data{{QStringLiteral("big"), qint64(9007199254740993)},
                        {QStringLiteral("blob"), QByteArray("\x00\xff", 2)},
                        {QStringLiteral("flag"), true},
                        {QStringLiteral("list"), QCborArray{1, QStringLiteral("a"), QCborValue(nullptr)}},
                        {QStringLiteral("map"), QCborMap{{QStringLiteral("inner"), -0.25}}},
                        {QStringLiteral("minusZero"), -0.0},
                        {QStringLiteral("ref"), typed(1, own(bob, QStringLiteral("notes/x")))},
                        {QStringLiteral("when"), typed(0, QCborArray{1765840456, 123456000})},
                        {QStringLiteral("whole"), 3.0}};
    set(alice, own(alice, QStringLiteral("notes/typed")), data);
    const QCborMap snapshot = get(alice, own(alice, QStringLiteral("notes/typed")));
    EXPECT_TRUE(snapshot.value(QStringLiteral("exists")).toBool());
    EXPECT_FALSE(snapshot.value(QStringLiteral("fromCache")).toBool());
    // Compared as diagnostic text, so that a mismatch prints both maps in readable form.
    EXPECT_EQ(QCborValue(dataOf(snapshot)).toDiagnosticNotation().toStdString(),
              QCborValue(data).toDiagnosticNotation().toStdString());
    // The type is checked apart from the value, since a whole number such as 3.0 is easily handed
    // back as an integer.
    EXPECT_TRUE(dataOf(snapshot).value(QStringLiteral("whole")).isDouble());
    EXPECT_TRUE(dataOf(snapshot).value(QStringLiteral("big")).isInteger());
    // Negative and positive zero compare equal, so the sign bit has to be looked at directly.
    EXPECT_TRUE(std::signbit(dataOf(snapshot).value(QStringLiteral("minusZero")).toDouble()));
    // The cached copy must keep the sign as well as the one that came from the store.
    EXPECT_TRUE(
        std::signbit(dataOf(get(alice, own(alice, QStringLiteral("notes/typed")), QStringLiteral("cache")))
                         .value(QStringLiteral("minusZero"))
                         .toDouble()));
}

TEST_F(FirestorePluginTest, RepliesOutOfRangeOrNestedTooDeeplyAreFormatErrorsNotCrashes) {
    const QCborMap countQuery{{QStringLiteral("parent"), QStringLiteral("users/") + alice.uid},
                              {QStringLiteral("collectionId"), QStringLiteral("notes")}};
    // The fault must sit on the path that the plugin's count request uses: the parent document of
    // the query, followed by the name of the aggregation method.
    const std::string aggregation =
        (kDocumentsPrefix + QStringLiteral("users/") + alice.uid + QStringLiteral(":runAggregationQuery"))
            .toStdString();
    const std::string document = (kDocumentsPrefix + own(alice, QStringLiteral("notes/n"))).toStdString();
    std::string deep;
    // Each round opens three JSON objects and closes none, which makes 300,000 open levels at the
    // end. A reader that recursed for each level without a limit could exhaust the stack.
    for (int i = 0; i < 100'000; ++i) {
        deep += R"({"mapValue":{"fields":{"m":)";
    }
    const struct {
        const char* name;
        std::string path;
        std::string body;
        const char* method;
        QCborMap args;
    } cases[] = {
        {"a count beyond any integer",
         aggregation,
         R"([{"result":{"aggregateFields":{"count":{"integerValue":1e300}}}}])",
         "AggregateQuery#count",
         {{QStringLiteral("query"), countQuery}}},
        {"a negative count",
         aggregation,
         R"([{"result":{"aggregateFields":{"count":{"integerValue":-1}}}}])",
         "AggregateQuery#count",
         {{QStringLiteral("query"), countQuery}}},
        {"a document of 100,000 nested maps",
         document,
         R"({"name":"x","fields":{"m":)" + deep,
         "DocumentReference#get",
         {{QStringLiteral("path"), own(alice, QStringLiteral("notes/n"))},
          {QStringLiteral("source"), QStringLiteral("server")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault answers with status 200, so the failure has to come from reading the body and
        // not from the status. A reply of 201 confirms that the fault is in place; without it the
        // real store would answer and the case would test nothing.
        ASSERT_EQ(
            backend.post("/control/faults", {{"path", c.path}, {"status", 200}, {"body", c.body}}).status,
            201);
        EXPECT_EQ(failureOf(invoke(alice, QLatin1String(c.method), c.args)).code(), "internal");
    }
    // The faults are used up by now, so this answer comes from the store itself and shows that the
    // plugin still works after the bad replies. No note was written in this test, hence 0.
    EXPECT_EQ(call(alice, QStringLiteral("AggregateQuery#count"), {{QStringLiteral("query"), countQuery}})
                  .toInteger(),
              0);
}

TEST_F(FirestorePluginTest, SetMergeUpdateAndDeleteChangeWhatTheyShould) {
    const QCborMap start{{QStringLiteral("a"), 1},
                         {QStringLiteral("b"), QCborMap{{QStringLiteral("c"), 1}, {QStringLiteral("e"), 5}}}};
    // The cases differ in what happens to a = 1 and b = {c: 1, e: 5}. Given b = {d: 2}, a plain
    // set drops a and leaves b = {d: 2}, a merge gives b = {c: 1, d: 2, e: 5}, and an update
    // replaces b as a whole but keeps a. The dotted name b.c reaches into the map and leaves e
    // alone.
    const struct {
        const char* name;
        const char* method;
        QCborMap data;
        bool merge;
        QCborMap expected;
    } cases[] = {
        {"set replaces the document",
         "DocumentReference#set",
         {{QStringLiteral("b"), QCborMap{{QStringLiteral("d"), 2}}}},
         false,
         {{QStringLiteral("b"), QCborMap{{QStringLiteral("d"), 2}}}}},
        {"merge keeps other fields and merges nested maps",
         "DocumentReference#set",
         {{QStringLiteral("b"), QCborMap{{QStringLiteral("d"), 2}}}},
         true,
         {{QStringLiteral("a"), 1},
          {QStringLiteral("b"),
           QCborMap{{QStringLiteral("c"), 1}, {QStringLiteral("d"), 2}, {QStringLiteral("e"), 5}}}}},
        {"update of a dotted path changes that field only",
         "DocumentReference#update",
         {{QStringLiteral("b.c"), 9}},
         false,
         {{QStringLiteral("a"), 1},
          {QStringLiteral("b"), QCborMap{{QStringLiteral("c"), 9}, {QStringLiteral("e"), 5}}}}},
        {"update of a map replaces that map",
         "DocumentReference#update",
         {{QStringLiteral("b"), QCborMap{{QStringLiteral("d"), 2}}}},
         false,
         {{QStringLiteral("a"), 1}, {QStringLiteral("b"), QCborMap{{QStringLiteral("d"), 2}}}}},
    };
    const QString path = own(alice, QStringLiteral("notes/n1"));
    // The document is put back to start in each round. Without that, the result of one case would
    // be the input of the next and the expected maps would depend on the order of the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(alice, path, start);
        call(alice, QLatin1String(c.method),
             {{QStringLiteral("path"), path},
              {QStringLiteral("data"), c.data},
              {QStringLiteral("merge"), c.merge}});
        EXPECT_EQ(dataOf(get(alice, path)), c.expected);
    }
    call(alice, QStringLiteral("DocumentReference#delete"), {{QStringLiteral("path"), path}});
    const QCborMap gone = get(alice, path);
    EXPECT_FALSE(gone.value(QStringLiteral("exists")).toBool());
    // Null and not an empty map, so a caller can tell a missing document from one without fields.
    EXPECT_TRUE(gone.value(QStringLiteral("data")).isNull());

    // Unlike set, an update requires the document to exist and does not create it.
    const auto missing = failureOf(invoke(alice, QStringLiteral("DocumentReference#update"),
                                          {{QStringLiteral("path"), own(alice, QStringLiteral("notes/none"))},
                                           {QStringLiteral("data"), QCborMap{{QStringLiteral("a"), 1}}}}));
    EXPECT_EQ(missing.code(), "not-found");
}

TEST_F(FirestorePluginTest, ABatchWithAFailedPreconditionWritesNothing) {
    set(alice, own(alice, QStringLiteral("notes/kept")), {{QStringLiteral("v"), 1}});
    // The write that must fail comes last, after two that would succeed on their own. A batch
    // applied in part would show as notes/new existing or as v being 3 in notes/kept.
    const QCborArray writes{
        QCborMap{{QStringLiteral("kind"), QStringLiteral("set")},
                 {QStringLiteral("path"), own(alice, QStringLiteral("notes/new"))},
                 {QStringLiteral("data"), QCborMap{{QStringLiteral("v"), 2}}}},
        QCborMap{{QStringLiteral("kind"), QStringLiteral("update")},
                 {QStringLiteral("path"), own(alice, QStringLiteral("notes/kept"))},
                 {QStringLiteral("data"), QCborMap{{QStringLiteral("v"), 3}}}},
        QCborMap{{QStringLiteral("kind"), QStringLiteral("update")},
                 {QStringLiteral("path"), own(alice, QStringLiteral("notes/absent"))},
                 {QStringLiteral("data"), QCborMap{{QStringLiteral("v"), 4}}}},
    };
    const auto error =
        failureOf(invoke(alice, QStringLiteral("WriteBatch#commit"), {{QStringLiteral("writes"), writes}}));
    EXPECT_EQ(error.code(), "not-found");
    EXPECT_FALSE(
        get(alice, own(alice, QStringLiteral("notes/new"))).value(QStringLiteral("exists")).toBool());
    EXPECT_EQ(
        dataOf(get(alice, own(alice, QStringLiteral("notes/kept")))).value(QStringLiteral("v")).toInteger(),
        1);
}

TEST_F(FirestorePluginTest, ServerTimeAndIncrementsAreAppliedByTheStore) {
    const QString path = own(alice, QStringLiteral("counters/c"));
    // Taken before the write, so the store's time can be checked against a lower and an upper
    // bound.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    set(alice, path,
        {{QStringLiteral("at"), serverTime()},
         {QStringLiteral("n"), increment(2)},
         {QStringLiteral("x"), 1.0}});
    call(alice, QStringLiteral("DocumentReference#update"),
         {{QStringLiteral("path"), path},
          {QStringLiteral("data"),
           QCborMap{{QStringLiteral("n"), increment(3)}, {QStringLiteral("x"), increment(0.5)}}}});
    const QCborMap data = dataOf(get(alice, path));
    // An increment of a field that does not exist yet counts from zero: n becomes 2 with the set
    // and 2 + 3 = 5 with the update.
    EXPECT_EQ(data.value(QStringLiteral("n")), QCborValue(5));
    // An increment works on doubles too: 1.0 + 0.5 is exactly 1.5 in binary, so comparing for
    // equality is sound.
    EXPECT_EQ(data.value(QStringLiteral("x")), QCborValue(1.5));
    // The server time comes back as an ordinary timestamp under key 0, an array with the seconds
    // in first place.
    const QCborArray at = data.value(QStringLiteral("at")).toMap().value(0).toArray();
    ASSERT_EQ(at.size(), 2);
    // One second of slack on each side allows for the two clocks being cut to whole seconds at
    // different moments.
    EXPECT_GE(at.at(0).toInteger(), before - 1);
    EXPECT_LE(at.at(0).toInteger(), QDateTime::currentSecsSinceEpoch() + 1);
}

TEST_F(FirestorePluginTest, QueriesFilterOrderLimitAndCount) {
    QCborArray writes;
    // Row b5 lies in a nested collection that is also called bundles, so a plain query on the
    // user's bundles does not see it while a group query does. Row b2 is the one draft, there to
    // be filtered out.
    const struct {
        const char* collection;
        const char* id;
        const char* kind;
        int rank;
    } rows[] = {{"bundles", "b1", "proof", 3},
                {"bundles", "b2", "draft", 1},
                {"bundles", "b3", "proof", 1},
                {"bundles", "b4", "proof", 2},
                {"archive/x/bundles", "b5", "proof", 0}};
    for (const auto& row : rows) {
        writes.append(
            QCborMap{{QStringLiteral("kind"), QStringLiteral("set")},
                     {QStringLiteral("path"),
                      own(alice, QLatin1String(row.collection) + QLatin1Char('/') + QLatin1String(row.id))},
                     {QStringLiteral("data"), QCborMap{{QStringLiteral("kind"), QLatin1String(row.kind)},
                                                       {QStringLiteral("rank"), row.rank}}}});
    }
    call(alice, QStringLiteral("WriteBatch#commit"), {{QStringLiteral("writes"), writes}});
    const QCborArray proofOnly{QCborMap{{QStringLiteral("field"), QStringLiteral("kind")},
                                        {QStringLiteral("op"), QStringLiteral("==")},
                                        {QStringLiteral("value"), QStringLiteral("proof")}}};
    const QCborArray byRankDescending{
        QCborMap{{QStringLiteral("field"), QStringLiteral("rank")}, {QStringLiteral("descending"), true}}};
    // The count respects the limit. In the first case three proofs match, b1 (3), b4 (2) and b3
    // (1), but the limit of 2 leaves b1 and b4 and a count of 2. The group query finds four; in
    // ascending order b5 (0), b3 (1) and b4 (2) stay within the limit of 3 and b1 (3) falls
    // outside it.
    const struct {
        const char* name;
        QCborMap query;
        QStringList ids;
        qint64 count;
    } cases[] = {
        {"equality, order and limit",
         {{QStringLiteral("parent"), QStringLiteral("users/") + alice.uid},
          {QStringLiteral("collectionId"), QStringLiteral("bundles")},
          {QStringLiteral("filters"), proofOnly},
          {QStringLiteral("orderBy"), byRankDescending},
          {QStringLiteral("limit"), 2}},
         {QStringLiteral("b1"), QStringLiteral("b4")},
         2},
        {"collection group over the user's tree",
         {{QStringLiteral("parent"), QStringLiteral("users/") + alice.uid},
          {QStringLiteral("collectionId"), QStringLiteral("bundles")},
          {QStringLiteral("allDescendants"), true},
          {QStringLiteral("filters"), proofOnly},
          {QStringLiteral("orderBy"),
           QCborArray{QCborMap{{QStringLiteral("field"), QStringLiteral("rank")}}}},
          {QStringLiteral("limit"), 3}},
         {QStringLiteral("b5"), QStringLiteral("b3"), QStringLiteral("b4")},
         3},
        {"no match",
         {{QStringLiteral("parent"), QStringLiteral("users/") + alice.uid},
          {QStringLiteral("collectionId"), QStringLiteral("nothing")}},
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(query(alice, c.query)), c.ids);
        // The same query map goes to both methods, so a difference between listing and counting
        // shows up here.
        EXPECT_EQ(call(alice, QStringLiteral("AggregateQuery#count"), {{QStringLiteral("query"), c.query}})
                      .toInteger(),
                  c.count);
    }
}

TEST_F(FirestorePluginTest, AnotherUsersDocumentsAreRefusedWithThePermissionError) {
    set(alice, own(alice, QStringLiteral("notes/private")), {{QStringLiteral("v"), 1}});
    const QCborMap queryOfAlice{{QStringLiteral("parent"), QStringLiteral("users/") + alice.uid},
                                {QStringLiteral("collectionId"), QStringLiteral("notes")}};
    // Covers reading, writing, deleting, querying and counting. The last case leaves out the
    // parent, so it spans the trees of all users and is refused as a whole instead of being
    // narrowed to bob's own documents.
    const struct {
        const char* name;
        const char* method;
        QCborMap args;
    } cases[] = {
        {"read",
         "DocumentReference#get",
         {{QStringLiteral("path"), own(alice, QStringLiteral("notes/private"))},
          {QStringLiteral("source"), QStringLiteral("server")}}},
        {"write",
         "DocumentReference#set",
         {{QStringLiteral("path"), own(alice, QStringLiteral("notes/private"))},
          {QStringLiteral("data"), QCborMap()}}},
        {"delete",
         "DocumentReference#delete",
         {{QStringLiteral("path"), own(alice, QStringLiteral("notes/private"))}}},
        {"query", "Query#get", {{QStringLiteral("query"), queryOfAlice}}},
        {"count", "AggregateQuery#count", {{QStringLiteral("query"), queryOfAlice}}},
        {"group query over everything",
         "Query#get",
         {{QStringLiteral("query"), QCborMap{{QStringLiteral("collectionId"), QStringLiteral("notes")},
                                             {QStringLiteral("allDescendants"), true}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = failureOf(invoke(bob, QLatin1String(c.method), c.args));
        EXPECT_EQ(error.code(), "permission-denied");
        EXPECT_FALSE(error.message().isEmpty());
    }
    // Read as alice: neither bob's set, which would have emptied the document, nor his delete has
    // had an effect.
    EXPECT_EQ(dataOf(get(alice, own(alice, QStringLiteral("notes/private"))))
                  .value(QStringLiteral("v"))
                  .toInteger(),
              1);
}

TEST_F(FirestorePluginTest, MalformedPathsAreRefusedBeforeAnyRequestAndByTheStore) {
    // The marker %1 is replaced by alice's uid. The path ending in notes has three segments and so
    // names a collection, while the last one carries an id of 1501 characters, one byte above the
    // 1500 that Firestore allows.
    const QString malformed[] = {
        QStringLiteral("users//notes/a"),
        QStringLiteral("users/%1/notes/.."),
        QStringLiteral("users/%1/notes/."),
        QStringLiteral("users/%1/notes"),
        QStringLiteral(""),
        QStringLiteral("users/%1/notes/") + QString(1501, QLatin1Char('x')),
    };
    for (const QString& pattern : malformed) {
        // Calling arg on a string without a marker makes Qt log a warning, so such patterns are
        // used as they stand.
        const QString path = pattern.contains(QStringLiteral("%1")) ? pattern.arg(alice.uid) : pattern;
        // Cut to 60 characters because one of the paths is more than 1500 long.
        SCOPED_TRACE(path.left(60).toStdString());
        const auto server =
            backend.client->Get((kDocumentsPrefix + path).toStdString(),
                                quorvantis::testing::BackendClient::bearer(alice.idToken.toStdString()));
        ASSERT_TRUE(server);
        // Over HTTP, a GET on a collection path is a proper request to list it, so the store need
        // not answer 400. The plugin must still refuse the path below, where a document is
        // expected.
        if (pattern != QLatin1String("users/%1/notes")) {
            EXPECT_EQ(server->status, 400) << server->body;
        }
    }
    backend.server->stop();
    for (const QString& pattern : malformed) {
        const QString path = pattern.contains(QStringLiteral("%1")) ? pattern.arg(alice.uid) : pattern;
        SCOPED_TRACE(path.left(60).toStdString());
        // With the store gone, only a check on this side can answer "invalid-argument".
        EXPECT_EQ(failureOf(invoke(alice, QStringLiteral("DocumentReference#get"),
                                   {{QStringLiteral("path"), path}}))
                      .code(),
                  "invalid-argument");
        // Writes are checked apart from reads, since both take a path from the caller.
        EXPECT_EQ(failureOf(invoke(alice, QStringLiteral("DocumentReference#set"),
                                   {{QStringLiteral("path"), path}, {QStringLiteral("data"), QCborMap()}}))
                      .code(),
                  "invalid-argument");
    }
}

// Collects what one event channel delivers, events and error codes each in order of arrival. The
// callbacks capture this, so a recorder must stay where it is while its subscription is active.
// The subscription is declared last and is therefore destroyed before the lists that its callbacks
// append to.
class SnapshotRecorder {
public:
    QList<QCborValue> events;
    QStringList errors;
    channels::EventChannel::Subscription subscription;

    void listen(channels::BinaryMessenger& module, const QString& channel) {
        // The channel object is a temporary that ends with this statement; the subscription is
        // what has to be kept.
        subscription = channels::EventChannel(module, channel)
                           .listen(QCborValue(), {[this](const QCborValue& event) { events.append(event); },
                                                  [this](const QString& code, const QString&,
                                                         const QCborValue&) { errors.append(code); },
                                                  {}});
    }
};

TEST_F(FirestorePluginTest, ADocumentSnapshotFollowsChangesAndStopsWhenCancelled) {
    const QString path = own(alice, QStringLiteral("notes/live"));
    set(alice, path, {{QStringLiteral("v"), 1}});
    SnapshotRecorder recorder;
    recorder.listen(
        module, call(alice, QStringLiteral("DocumentReference#snapshots"), {{QStringLiteral("path"), path}})
                    .toString());
    ASSERT_TRUE(waitUntil([&] { return recorder.events.size() == 1; }));
    EXPECT_EQ(dataOf(recorder.events.at(0).toMap()).value(QStringLiteral("v")).toInteger(), 1);

    // Unchanged reads send nothing.
    settle(kSnapshotInterval * 4);
    EXPECT_EQ(recorder.events.size(), 1);

    // Changed past the plugin, which therefore learns of it only by reading again. Ten intervals
    // are allowed for that.
    patchElsewhere(alice, path, R"({"v":{"integerValue":"2"}})");
    ASSERT_TRUE(waitUntil([&] { return recorder.events.size() == 2; }, int(kSnapshotInterval.count()) * 10));
    EXPECT_EQ(dataOf(recorder.events.at(1).toMap()).value(QStringLiteral("v")).toInteger(), 2);

    deleteElsewhere(alice, path);
    ASSERT_TRUE(waitUntil([&] { return recorder.events.size() == 3; }, int(kSnapshotInterval.count()) * 10));
    // A deletion arrives as an ordinary event whose document does not exist; it is neither an
    // error nor the end of the stream.
    EXPECT_FALSE(recorder.events.at(2).toMap().value(QStringLiteral("exists")).toBool());

    recorder.subscription.cancel();
    // Lets a read that was under way at the cancel run out, so that it cannot use up the fault
    // placed next.
    settle(kSnapshotInterval * 2);
    // The next read of the path answers with this fault: taken by the stream if it still read.
    ASSERT_EQ(
        backend.post("/control/faults", {{"path", (kDocumentsPrefix + path).toStdString()}, {"status", 418}})
            .status,
        201);
    settle(kSnapshotInterval * 4);
    const auto probe =
        backend.client->Get((kDocumentsPrefix + path).toStdString(),
                            quorvantis::testing::BackendClient::bearer(alice.idToken.toStdString()));
    ASSERT_TRUE(probe);
    // Getting 418 here means that the fault was still unused, so no read reached the store in the
    // four intervals after it was placed.
    EXPECT_EQ(probe->status, 418);
    EXPECT_EQ(recorder.events.size(), 3);
    EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST_F(FirestorePluginTest, AQuerySnapshotRefreshesAtOnceAfterTheClientsOwnWrite) {
    // Destroyed before its successor is built. A plain assignment would first create the new
    // plugin while the old one was still alive on the same module.
    firestorePlugin.reset();
    // With 60 seconds between regular reads, the event awaited for at most 3 seconds below can
    // only be caused by the client's own write.
    firestorePlugin = makeFirestorePlugin(60s);
    const QCborMap notes{
        {QStringLiteral("parent"), QStringLiteral("users/") + alice.uid},
        {QStringLiteral("collectionId"), QStringLiteral("notes")},
        {QStringLiteral("orderBy"), QCborArray{QCborMap{{QStringLiteral("field"), QStringLiteral("v")}}}}};
    SnapshotRecorder recorder;
    recorder.listen(
        module,
        call(alice, QStringLiteral("Query#snapshots"), {{QStringLiteral("query"), notes}}).toString());
    ASSERT_TRUE(waitUntil([&] { return recorder.events.size() == 1; }));
    // An empty result is sent as a first event too, so a listener learns that there is nothing
    // rather than waiting.
    EXPECT_TRUE(idsOf(recorder.events.at(0).toMap()).isEmpty());

    set(alice, own(alice, QStringLiteral("notes/a")), {{QStringLiteral("v"), 1}});
    ASSERT_TRUE(waitUntil([&] { return recorder.events.size() == 2; }, 3000));
    EXPECT_EQ(idsOf(recorder.events.at(1).toMap()), QStringList{QStringLiteral("a")});
}

TEST_F(FirestorePluginTest, ASnapshotOfARefusedTargetReportsThePermissionError) {
    SnapshotRecorder recorder;
    recorder.listen(module, call(bob, QStringLiteral("DocumentReference#snapshots"),
                                 {{QStringLiteral("path"), own(alice, QStringLiteral("notes/x"))}})
                                .toString());
    ASSERT_TRUE(waitUntil([&] { return !recorder.errors.isEmpty(); }));
    // Waits three more intervals after the first error, because a stream that went on trying would
    // add the same code again and the list below would no longer have a single entry.
    settle(kSnapshotInterval * 3);
    EXPECT_EQ(recorder.errors, QStringList{QStringLiteral("permission-denied")});
    EXPECT_TRUE(recorder.events.isEmpty());
}

TEST_F(FirestorePluginTest, ACallInFlightWhenThePluginGoesIsAnsweredAndItsStreamSendsNothing) {
    // Both reads are held in the store far longer than the test waits: only the plugin's going ends them.
    const QString slow = own(alice, QStringLiteral("notes/slow"));
    // The count is 2 because the stream's first read and the get below use up one delay each.
    ASSERT_EQ(backend
                  .post("/control/faults",
                        {{"path", (kDocumentsPrefix + slow).toStdString()}, {"delayMs", 3000}, {"count", 2}})
                  .status,
              201);
    SnapshotRecorder recorder;
    recorder.listen(
        module, call(alice, QStringLiteral("DocumentReference#snapshots"), {{QStringLiteral("path"), slow}})
                    .toString());
    // No value means that the call is still pending, an empty string that it succeeded, and
    // anything else is the error code.
    std::optional<QString> failure;
    // Built before the co_await: the compiler mishandles braced lists inside it.
    const QCborMap args{{QStringLiteral("path"), slow}, {QStringLiteral("source"), QStringLiteral("server")}};
    // A coroutine lambda finds its captures in the closure object, not in the coroutine frame. The
    // closure is therefore a named local that lives on while the call is suspended; invoking a
    // temporary would leave the captures dangling.
    auto reading = [&]() -> QCoro::Task<> {
        try {
            co_await invoke(alice, QStringLiteral("DocumentReference#get"), args);
            failure = QString();
        } catch (const framework::HostedServiceError& error) {
            failure = error.code();
        }
    };
    auto started = reading();
    // Time for both requests to get under way, yet far below the 3 seconds for which they are
    // held. The check that follows makes sure that the call is still open when the plugin goes.
    settle(200ms);
    ASSERT_FALSE(failure.has_value());

    firestorePlugin.reset();
    // The pending call must be answered when the plugin is destroyed; if it were dropped instead,
    // the awaiting coroutine would never resume.
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, QStringLiteral("unavailable"));
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST_F(FirestorePluginTest, WithoutTheStoreReadsFallBackToTheCacheAndWritesFail) {
    const QString kept = own(alice, QStringLiteral("notes/kept"));
    const QString deleted = own(alice, QStringLiteral("notes/deleted"));
    set(alice, kept, {{QStringLiteral("v"), 1}});
    set(alice, deleted, {{QStringLiteral("v"), 1}});
    deleteElsewhere(alice, deleted);
    // The document was deleted past the plugin, which finds out through this server read. It has
    // to happen before the server stops, because the table below expects the cached copy to be
    // gone.
    EXPECT_FALSE(get(alice, deleted).value(QStringLiteral("exists")).toBool());
    backend.server->stop();

    // This document was written but not read back, so the write itself must have filled the cache
    // from which the default source now answers.
    const QCborMap cached = get(alice, kept, QStringLiteral("default"));
    EXPECT_TRUE(cached.value(QStringLiteral("fromCache")).toBool());
    EXPECT_EQ(dataOf(cached).value(QStringLiteral("v")).toInteger(), 1);

    // The four refusals share one code, so the trace with the case name is what tells them apart
    // in a failure. Bob's case asks for the very path that was just answered from alice's cache.
    const struct {
        const char* name;
        const User* user;
        QString path;
        const char* source;
        const char* code;
    } refusals[] = {
        {"a server read never answers from the cache", &alice, kept, "server", "unavailable"},
        {"a document deleted on the store left the cache", &alice, deleted, "default", "unavailable"},
        {"another user's cache is separate", &bob, kept, "default", "unavailable"},
        {"the cache alone has no such document", &alice, own(alice, QStringLiteral("notes/never")), "cache",
         "unavailable"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(invoke(*c.user, QStringLiteral("DocumentReference#get"),
                                   {{QStringLiteral("path"), c.path},
                                    {QStringLiteral("source"), QLatin1String(c.source)}}))
                      .code(),
                  c.code);
    }

    const auto write = failureOf(invoke(
        alice, QStringLiteral("DocumentReference#set"),
        {{QStringLiteral("path"), kept}, {QStringLiteral("data"), QCborMap{{QStringLiteral("v"), 2}}}}));
    EXPECT_EQ(write.code(), "unavailable");
    EXPECT_TRUE(write.message().contains(QStringLiteral("cannot be reached")));
    // Had the failed write changed the cached copy, offline reads would show a value that the
    // store never took.
    EXPECT_EQ(dataOf(get(alice, kept, QStringLiteral("cache"))).value(QStringLiteral("v")).toInteger(), 1);
}

TEST_F(FirestorePluginTest, TheCacheOutlivesThePluginAndHoldsMergedWritesAsStored) {
    const QString path = own(alice, QStringLiteral("notes/merged"));
    set(alice, path, {{QStringLiteral("a"), 1}});
    set(alice, path, {{QStringLiteral("b"), 2}, {QStringLiteral("at"), serverTime()}}, true);
    // Fetched from the server as the reference for the cached copy: a from the first write, b from
    // the merge, and at as the time that the store filled in, which the client could not have
    // known when it sent the write.
    const QCborMap stored = dataOf(get(alice, path));
    // With the first plugin gone and the server stopped, nothing but the cache left on disk can
    // answer the read below.
    firestorePlugin.reset();
    firestorePlugin = makeFirestorePlugin(kSnapshotInterval);
    backend.server->stop();
    EXPECT_EQ(dataOf(get(alice, path, QStringLiteral("cache"))), stored);
    // Guards the comparison above, which would also hold for two empty maps.
    EXPECT_EQ(stored.value(QStringLiteral("a")).toInteger(), 1);
    // The user's cache folder is theirs alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masks out the owner's bits, which the test leaves open, and expects none of the six group
    // and other bits to be set.
    EXPECT_EQ((QFile::permissions(QDir(documentCaches.path()).filePath(alice.uid)) & others).toInt(), 0);
}

TEST_F(FirestorePluginTest, ClearingAUsersCacheDeletesItsFolderAndKeepsEveryoneElses) {
    const QString alicePath = own(alice, QStringLiteral("notes/live"));
    const QString bobPath = own(bob, QStringLiteral("notes/kept"));
    set(alice, alicePath, {{QStringLiteral("v"), 1}});
    set(bob, bobPath, {{QStringLiteral("v"), 1}});
    const QDir caches(documentCaches.path());
    ASSERT_TRUE(caches.exists(alice.uid));
    ASSERT_TRUE(caches.exists(bob.uid));
    SnapshotRecorder recorder;
    // A snapshot stream is left running while the cache is cleared, because its later reads could
    // bring the deleted folder back.
    recorder.listen(module, call(alice, QStringLiteral("DocumentReference#snapshots"),
                                 {{QStringLiteral("path"), alicePath}})
                                .toString());
    ASSERT_TRUE(waitUntil([&] { return recorder.events.size() == 1; }));
    // Calls the channel directly instead of through invoke, since this method is given a uid and
    // neither options nor a token.
    const auto clear = [&](const QString& uid) {
        return framework::ChannelCall::invoke(documents, QStringLiteral("clearUserCache"),
                                              QCborMap{{QStringLiteral("uid"), uid}});
    };

    // Joined to the cache folder, the forms with dots would lead to its parent, to a neighbouring
    // folder or, as in bob's uid followed by a slash and two dots, to the cache folder of all
    // users. The others hold a line break or a blank, and the last has 129 characters, one more
    // than a Firebase uid may have.
    const QString refused[] = {QString(),
                               QStringLiteral(".."),
                               QStringLiteral("../") + bob.uid,
                               bob.uid + QStringLiteral("/.."),
                               bob.uid + QLatin1Char('\n'),
                               QStringLiteral("a b"),
                               QString(129, QLatin1Char('a'))};
    for (const QString& uid : refused) {
        SCOPED_TRACE(uid.toStdString());
        EXPECT_EQ(failureOf(clear(uid)).code(), "invalid-argument");
    }
    // None of the refused calls deleted anything on the way to its error.
    EXPECT_TRUE(caches.exists(bob.uid));

    runTask(clear(alice.uid));
    EXPECT_FALSE(caches.exists(alice.uid));
    // Looks past the folder: a copy held in memory would still answer this read although the files
    // are gone.
    EXPECT_EQ(failureOf(invoke(alice, QStringLiteral("DocumentReference#get"),
                               {{QStringLiteral("path"), alicePath},
                                {QStringLiteral("source"), QStringLiteral("cache")}}))
                  .code(),
              "unavailable");
    // Neither the live snapshot's next read nor a new call of that user makes it again.
    patchElsewhere(alice, alicePath, R"({"v":{"integerValue":"2"}})");
    // The second event proves that the stream has read again since the clearing. Checking the
    // folder without waiting for it could pass merely because no read had happened yet.
    ASSERT_TRUE(waitUntil([&] { return recorder.events.size() == 2; }, 30000));
    EXPECT_EQ(dataOf(get(alice, alicePath)).value(QStringLiteral("v")).toInteger(), 2);
    EXPECT_FALSE(caches.exists(alice.uid));

    // Bob's cached document is still served, so the clearing was limited to the uid it was given.
    EXPECT_EQ(dataOf(get(bob, bobPath, QStringLiteral("cache"))).value(QStringLiteral("v")).toInteger(), 1);
    // Clearing what is already gone is no failure.
    runTask(clear(alice.uid));
}

} // namespace QV_UNIT_ID
} // namespace
