/*
 * Exercises the Firestore client classes against the fixture's store: references, batches,
 * queries, snapshot streams and the cache. Tests act through two clients on one module and turn to
 * backend.server when something must happen outside them, such as a moved clock, a direct commit
 * or a stopped server. runTask drives a single call to its end, while waitUntil runs the event
 * loop until a stream has delivered what the test needs. Refusals are compared by their error
 * code.
 */
#include "hosted/documents/aggregate_query.h"
#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/field_value.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/timestamp.h"
#include "hosted/documents/write_batch.h"
#include "hosted_plugins_fixture.h"
#include "state/provider_container.h"
#include "state/stream_provider.h"

#include <QCborArray>
#include <functional>

namespace framework = quorvantis::framework;
namespace documents = quorvantis::framework::documents;
namespace state = quorvantis::framework::state;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

using documents::FieldValue;
using documents::GetOptions;
using documents::SetOptions;
using documents::Source;

// Module code on top of the client: alice signed in through the authentication plugin, bob with a token
// of his own.
class FirestoreClientTest : public quorvantis::testing::HostedPluginsFixture {
protected:
    // Both accounts are new for each test, so their document trees start out empty and tests can
    // reuse ids such as f1.
    void SetUp() override {
        runTask(auth.initialize());
        aliceUid = runTask(auth.createUserWithEmailAndPassword("alice@example.org", "pass-1234")).uid;
        const auto bob = backend.signUp("bob@example.org");
        bobUid = QString::fromStdString(bob["localId"].get<std::string>());
        bobToken = QString::fromStdString(bob["idToken"].get<std::string>());
    }

    // The token is a by-value parameter, so the coroutine frame owns its copy. The flag is
    // ignored: bob gets the same token whatever is asked for.
    static QCoro::Task<QString> fixed(QString token, bool) { co_return token; }

    QString aliceUid;
    QString bobUid;
    QString bobToken;
    documents::FirebaseFirestore alice{module, options, documents::FirebaseFirestore::signedInUserOf(auth)};
    // The lambda reads bobToken at each call, not at construction. That matters because this
    // member is built before SetUp fills the token in; capturing the value here would leave bob
    // with an empty one.
    documents::FirebaseFirestore bob{module, options, [this](bool) {
                                         return fixed(bobToken, false);
                                     }};

    documents::CollectionReference bundlesOf(documents::FirebaseFirestore& store, const QString& uid) {
        return store.collection(QStringLiteral("users/") + uid + QStringLiteral("/bundles"));
    }
    // Runs a call that is expected to throw at once and gives its error code. The text returned
    // when nothing is thrown matches no expected code, so the comparison in the test fails and
    // prints it. Exceptions of other types pass through to the test framework.
    template <typename Call> QString codeOf(Call call) {
        try {
            call();
        } catch (const framework::HostedServiceError& error) {
            return error.code();
        }
        return QStringLiteral("(no error)");
    }
};

TEST_F(FirestoreClientTest, DocumentsAreWrittenMergedUpdatedAndRemovedThroughReferences) {
    const documents::DocumentReference bundle = bundlesOf(alice, aliceUid).doc(QStringLiteral("f1"));
    EXPECT_EQ(bundle.path(), QStringLiteral("users/") + aliceUid + QStringLiteral("/bundles/f1"));
    EXPECT_EQ(bundle.parent().path(), QStringLiteral("users/") + aliceUid + QStringLiteral("/bundles"));
    // The value ends in 123 milliseconds, so a timestamp cut to whole seconds on its way through
    // the store would no longer equal this one.
    const documents::Timestamp written =
        documents::Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(1765840456123, Qt::UTC));

    runTask(bundle.set({{QStringLiteral("bundleId"), QStringLiteral("f1")},
                        {QStringLiteral("createdAt"), written.toValue()},
                        {QStringLiteral("updatedAt"), qint64(1765840456123)}}));
    // A merging write: the checks below still expect bundleId and createdAt, which a replacing set
    // would have dropped.
    runTask(bundle.set({{QStringLiteral("encryptedPdfBackup"), QStringLiteral("x")},
                        {QStringLiteral("savedAt"), FieldValue::serverTimestamp()}},
                       SetOptions{true}));
    // The store does the addition: 1765840456123 + 1 gives the 1765840456124 expected below.
    runTask(bundle.update({{QStringLiteral("updatedAt"), FieldValue::increment(qint64(1))}}));

    // Read from the server, so that the checks see what the store made of the server time and the
    // increment rather than what the client sent.
    const documents::DocumentSnapshot read = runTask(bundle.get(GetOptions{Source::server}));
    EXPECT_TRUE(read.exists());
    EXPECT_FALSE(read.isFromCache());
    EXPECT_EQ(read.id(), QStringLiteral("f1"));
    EXPECT_EQ(read.get(QStringLiteral("bundleId")).toString(), QStringLiteral("f1"));
    EXPECT_EQ(read.get(QStringLiteral("updatedAt")), QCborValue(qint64(1765840456124)));
    EXPECT_EQ(documents::Timestamp::fromValue(read.get(QStringLiteral("createdAt"))), written);
    const auto saved = documents::Timestamp::fromValue(read.get(QStringLiteral("savedAt")));
    // Must stop the test on failure, because saved is dereferenced next.
    ASSERT_TRUE(saved);
    // The store picks the time itself, so the test can only ask that it lies within five seconds
    // of this machine's clock, on either side.
    EXPECT_LE(std::abs(saved->toDateTime().secsTo(QDateTime::currentDateTimeUtc())), 5);

    runTask(bundle.remove());
    // Reading a document that is gone succeeds and gives a snapshot that does not exist; it is not
    // an error.
    EXPECT_FALSE(runTask(bundle.get()).exists());
}

TEST_F(FirestoreClientTest, CreateWritesOnlyADocumentThatDoesNotExistYet) {
    const documents::DocumentReference bundle = bundlesOf(alice, aliceUid).doc(QStringLiteral("f1"));
    runTask(bundle.create({{QStringLiteral("bundleId"), QStringLiteral("first")}}));
    EXPECT_EQ(failureOf(bundle.create({{QStringLiteral("bundleId"), QStringLiteral("second")}})).code(),
              QStringLiteral("already-exists"));

    documents::WriteBatch batch = alice.batch();
    // The create that must fail is put second, so a store that applied the writes one after the
    // other would leave f2 behind.
    batch.set(bundlesOf(alice, aliceUid).doc(QStringLiteral("f2")), {{QStringLiteral("bundleId"), 2}})
        .create(bundle, {{QStringLiteral("bundleId"), QStringLiteral("third")}});
    EXPECT_EQ(failureOf(batch.commit()).code(), QStringLiteral("already-exists"));

    EXPECT_EQ(runTask(bundle.get(GetOptions{Source::server})).get(QStringLiteral("bundleId")).toString(),
              QStringLiteral("first"));
    // The refused batch wrote nothing, its first write included.
    EXPECT_FALSE(runTask(bundlesOf(alice, aliceUid).doc(QStringLiteral("f2")).get()).exists());
    // What the cache keeps of a created document is what was written.
    EXPECT_EQ(runTask(bundle.get(GetOptions{Source::cache})).get(QStringLiteral("bundleId")).toString(),
              QStringLiteral("first"));
}

TEST_F(FirestoreClientTest, ADeleteWithAPreconditionFailsTheBatchWhenTheDocumentIsNotAsRequired) {
    const documents::DocumentReference kept = bundlesOf(alice, aliceUid).doc(QStringLiteral("f1"));
    const documents::DocumentReference absent = bundlesOf(alice, aliceUid).doc(QStringLiteral("gone"));
    runTask(kept.set({{QStringLiteral("bundleId"), 1}}));

    documents::WriteBatch mustExist = alice.batch();
    // Removing kept would succeed by itself. The batch fails on the second delete, which requires
    // a document that is not there, so kept has to survive.
    mustExist.remove(kept).remove(absent, documents::Precondition{true});
    EXPECT_EQ(failureOf(mustExist.commit()).code(), QStringLiteral("not-found"));
    EXPECT_TRUE(runTask(kept.get(GetOptions{Source::server})).exists());

    documents::WriteBatch mustNotExist = alice.batch();
    // The mirror case: the condition now demands that the document does not exist, and kept does.
    mustNotExist.remove(absent).remove(kept, documents::Precondition{false});
    EXPECT_EQ(failureOf(mustNotExist.commit()).code(), QStringLiteral("already-exists"));
    EXPECT_TRUE(runTask(kept.get(GetOptions{Source::server})).exists());

    // Without one, a delete of nothing is no failure.
    documents::WriteBatch plain = alice.batch();
    // The condition on kept holds this time, so the whole batch goes through although absent was
    // never there.
    plain.remove(absent).remove(kept, documents::Precondition{true});
    runTask(plain.commit());
    EXPECT_FALSE(runTask(kept.get(GetOptions{Source::server})).exists());
}

TEST_F(FirestoreClientTest, MalformedIdsAndQueriesAreRefusedBeforeAnyRequest) {
    const documents::CollectionReference bundles = bundlesOf(alice, aliceUid);
    // No entry runs a task, so the error has to come out of building the reference or query
    // itself.
    const struct {
        const char* name;
        std::function<void()> call;
    } refusals[] = {
        {"empty id",
         [&] {
             bundles.doc(QString());
         }},
        {"id with a slash",
         [&] {
             bundles.doc(QStringLiteral("a/b"));
         }},
        {"dot-dot id",
         [&] {
             bundles.doc(QStringLiteral(".."));
         }},
        {"collection path as a document",
         [&] {
             // Collections and documents alternate along a path, so a document path has an even
             // number of segments; this one has a single segment.
             alice.doc(QStringLiteral("users"));
         }},
        {"document path as a collection",
         [&] {
             // The bundles path has three segments, and adding f1 makes four, which names a
             // document.
             alice.collection(bundles.path() + QStringLiteral("/f1"));
         }},
        {"empty id inside a path",
         [&] {
             // This still splits into four parts, so the even count alone would let it through;
             // the empty second part is what must be noticed.
             alice.doc(QStringLiteral("users//bundles/f1"));
         }},
        {"group id with a slash",
         [&] {
             alice.collectionGroup(QStringLiteral("a/b"));
         }},
        {"unknown operator",
         [&] {
             bundles.where(QStringLiteral("uid"), QStringLiteral("=~"), 1);
         }},
        {"empty field name",
         [&] {
             // Dots separate the steps of a field path, so a..b has an empty step in the middle.
             bundles.orderBy(QStringLiteral("a..b"));
         }},
        {"negative limit",
         [&] {
             bundles.limit(-1);
         }},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codeOf(c.call), QStringLiteral("invalid-argument"));
    }
}

TEST_F(FirestoreClientTest, QueriesCountAndBatchesAsOneUserAndRefusalsAsTheOther) {
    documents::WriteBatch batch = alice.batch();
    // Documents f0 to f4 get the ranks 4, 1, 3, 2 and 5. The even ones are of kind a, which gives
    // f0 rank 4, f2 rank 3 and f4 rank 5.
    const int ranks[] = {4, 1, 3, 2, 5};
    for (int i = 0; i < 5; ++i) {
        batch.set(bundlesOf(alice, aliceUid).doc(QStringLiteral("f%1").arg(i)),
                  {{QStringLiteral("rank"), ranks[i]},
                   {QStringLiteral("kind"), i % 2 == 0 ? QStringLiteral("a") : QStringLiteral("b")}});
    }
    runTask(batch.commit());

    const documents::Query kindA =
        bundlesOf(alice, aliceUid).where(QStringLiteral("kind"), QStringLiteral("=="), QStringLiteral("a"));
    // In descending order the kind a documents are f4 (5), f0 (4) and f2 (3), and the limit of 2
    // cuts f2. Ordering and limiting leave kindA itself unchanged, so the count below still finds
    // all three.
    const documents::QuerySnapshot top = runTask(kindA.orderBy(QStringLiteral("rank"), true).limit(2).get());
    QStringList ids;
    for (const auto& document : top.docs()) {
        ids.append(document.id());
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("f4"), QStringLiteral("f0")}));
    EXPECT_EQ(runTask(kindA.count().get()).count, 3);

    documents::WriteBatch failing = alice.batch();
    failing.set(bundlesOf(alice, aliceUid).doc(QStringLiteral("f9")), {{QStringLiteral("rank"), 9}})
        .update(bundlesOf(alice, aliceUid).doc(QStringLiteral("absent")), {{QStringLiteral("rank"), 0}});
    EXPECT_EQ(failureOf(failing.commit()).code(), QStringLiteral("not-found"));
    // Still five: f9 was the first write of a batch that was refused because of its second.
    EXPECT_EQ(runTask(bundlesOf(alice, aliceUid).count().get()).count, 5);

    // Bob's token is valid but belongs to another user, so a single read and a query in alice's
    // tree are both refused.
    EXPECT_EQ(failureOf(bundlesOf(bob, aliceUid).doc(QStringLiteral("f0")).get()).code(),
              QStringLiteral("permission-denied"));
    EXPECT_EQ(failureOf(bundlesOf(bob, aliceUid).get()).code(), QStringLiteral("permission-denied"));
    // Over every user's tree: not open until rules for it exist.
    EXPECT_EQ(failureOf(bob.collectionGroup(QStringLiteral("bundles")).get()).code(),
              QStringLiteral("permission-denied"));
}

TEST_F(FirestoreClientTest, ASnapshotStreamFeedsAProviderUntilItIsDisposed) {
    const documents::DocumentReference current =
        alice.doc(QStringLiteral("users/") + aliceUid + QStringLiteral("/identity/current"));
    runTask(current.set({{QStringLiteral("version"), 1}}));
    // Binding the stream to the provider's ref ties it to the provider's life, so disposing of the
    // container below has to end the reading without a separate cancel.
    const state::StreamProvider<documents::DocumentSnapshot> identity(
        "identity", [&](state::Ref& ref, state::StreamSink<documents::DocumentSnapshot> sink) {
            current.snapshots().bindTo(ref, sink);
        });
    auto container = std::make_unique<state::ProviderContainer>();
    QList<qint64> versions;
    // States that carry no data are skipped, so versions holds just the delivered snapshots.
    auto subscription = container->listen(identity, [&](const auto*, const auto& next) {
        if (next.hasData()) {
            versions.append(next.valueOrNull()->get(QStringLiteral("version")).toInteger());
        }
    });
    // The first snapshot must be in before the next write. Otherwise the stream might first read
    // the document at version 2, and version 1 would be missing from the list.
    ASSERT_TRUE(waitUntil([&] { return versions.size() == 1; }));

    runTask(current.set({{QStringLiteral("version"), 2}}));
    ASSERT_TRUE(waitUntil([&] { return versions.size() == 2; }));
    EXPECT_EQ(versions, (QList<qint64>{1, 2}));

    subscription.close();
    container.reset();
    runTask(current.set({{QStringLiteral("version"), 3}}));
    // The condition is never met, so this runs the event loop for the full four snapshot
    // intervals, time enough for a stream that was still reading to notice version 3.
    waitUntil([] { return false; }, int(kSnapshotInterval.count()) * 4);
    EXPECT_EQ(versions.size(), 2);
}

TEST_F(FirestoreClientTest, ACancelledStreamReportsNothingMore) {
    // The collection starts empty, and an empty result is delivered too, so the first size is 0.
    QList<qsizetype> sizes;
    documents::SnapshotSubscription subscription =
        bundlesOf(alice, aliceUid).snapshots().listen([&](const documents::QuerySnapshot& s) {
            sizes.append(s.size());
        });
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 1; }));
    runTask(bundlesOf(alice, aliceUid).doc(QStringLiteral("f1")).set({{QStringLiteral("n"), 1}}));
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 2; }));
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());
    // Written after the cancel: a stream that was still alive would report a third size, 2.
    runTask(bundlesOf(alice, aliceUid).doc(QStringLiteral("f2")).set({{QStringLiteral("n"), 2}}));
    waitUntil([] { return false; }, int(kSnapshotInterval.count()) * 4);
    EXPECT_EQ(sizes, (QList<qsizetype>{0, 1}));
}

TEST_F(FirestoreClientTest, SignedOutTheFaqIsStillReadable) {
    // The entries are committed on the server object itself, without a client or a token, so the
    // setup does not depend on what alice may write.
    const std::string faq = backend.server->documents().root() + "/faq/";
    nlohmann::json writes = nlohmann::json::array();
    for (const auto& [id, state] : {std::pair{"q1", "publie"}, std::pair{"q2", "brouillon"}}) {
        writes.push_back(
            {{"update", {{"name", faq + id}, {"fields", {{"statut", {{"stringValue", state}}}}}}}});
    }
    backend.server->documents().commit(nlohmann::json{{"writes", writes}});
    runTask(auth.signOut());

    const documents::QuerySnapshot published =
        runTask(alice.collection(QStringLiteral("faq"))
                    .where(QStringLiteral("statut"), QStringLiteral("=="), QStringLiteral("publie"))
                    .get());
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(published.docs().first().id(), QStringLiteral("q1"));
    // The client still knows alice's path, but without a signed-in user her own tree is closed to
    // it.
    EXPECT_EQ(failureOf(bundlesOf(alice, aliceUid).get()).code(), QStringLiteral("permission-denied"));
}

TEST_F(FirestoreClientTest, AStreamOutlivingItsTokenGoesOnWithARenewedOne) {
    const documents::DocumentReference current =
        alice.doc(QStringLiteral("users/") + aliceUid + QStringLiteral("/identity/current"));
    runTask(current.set({{QStringLiteral("version"), 1}}));
    QList<qint64> versions;
    QStringList errors;
    // Takes an error callback as well, because the test has to see the refusal and then further
    // data on the same subscription.
    documents::SnapshotSubscription subscription = current.snapshots().listen(
        [&](const documents::DocumentSnapshot& s) {
            versions.append(s.get(QStringLiteral("version")).toInteger());
        },
        [&](const QString& code, const QString&) { errors.append(code); });
    ASSERT_TRUE(waitUntil([&] { return versions.size() == 1; }));

    // Past the token's lifetime on the store's clock: the reads are refused until a new token comes.
    backend.server->clock().advance(2 * 3600);
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{QStringLiteral("unauthenticated")});
    const std::string name = backend.server->documents().root() + "/" + current.path().toStdString();
    // Committed on the server directly, so only the stream's own recovery can bring version 2 to
    // the client. Integers are written as strings in the store's JSON form, hence the quoted 2.
    backend.server->documents().commit(nlohmann::json{
        {"writes", {{{"update", {{"name", name}, {"fields", {{"version", {{"integerValue", "2"}}}}}}}}}}});
    // Reporting an error must not end the subscription: no new listen call is made between the
    // error and this second version.
    ASSERT_TRUE(waitUntil([&] { return versions.size() == 2; }));
    EXPECT_EQ(versions.last(), 2);
}

TEST_F(FirestoreClientTest, WithoutTheStoreTheDefaultReadUsesTheCacheAndWritesFail) {
    const documents::DocumentReference current =
        alice.doc(QStringLiteral("users/") + aliceUid + QStringLiteral("/identity/current"));
    // No read takes place before the server stops, so it is this write that has to fill the cache
    // used below.
    runTask(current.set({{QStringLiteral("version"), 1}, {QStringLiteral("check"), QStringLiteral("abc")}}));
    backend.server->stop();

    const documents::DocumentSnapshot cached = runTask(current.get());
    EXPECT_TRUE(cached.isFromCache());
    EXPECT_EQ(cached.get(QStringLiteral("check")).toString(), QStringLiteral("abc"));
    // A read that asks for the server must fail rather than fall back to the cached copy.
    EXPECT_EQ(failureOf(current.get(GetOptions{Source::server})).code(), QStringLiteral("unavailable"));
    EXPECT_EQ(failureOf(current.set({{QStringLiteral("version"), 2}})).code(), QStringLiteral("unavailable"));
    // The refused write must not reach the cache either: version is still 1, not 2.
    EXPECT_EQ(runTask(current.get(GetOptions{Source::cache})).get(QStringLiteral("version")), QCborValue(1));
}

} // namespace QV_UNIT_ID
} // namespace
