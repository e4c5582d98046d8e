/*
 * Runs CloudSubscriptions against a document store served by a test backend, and checks what its
 * two handlers receive, what it logs and when it falls silent. Setup signs in a new user and
 * installs both handlers before a test opens a watch, so a snapshot is kept in the fixture's
 * fields and counted. The tests write documents under users/{uid}, wait for a counter, a list or a
 * log line to move, and then compare what was kept. Cancelling is part of the order: teardown does
 * it before the base fixture goes down.
 */
#include "../../support/qt_printers.h"
#include "auth_backend_fixture.h"
#include "hosted/documents/collection_reference.h"
#include "hosted/documents/document_reference.h"
#include "hosted/documents/firebase_firestore.h"
#include "vault/records/cloud_subscriptions.h"

#include <stdexcept>

namespace documents = quorvantis::framework::documents;
using namespace quorvantis::vault;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The notifier's two live queries against the stand-in, with handlers that keep what they were given.
class CloudSubscriptionsTest : public quorvantis::testing::AuthBackendFixture {
protected:
    void SetUp() override {
        AuthBackendFixture::SetUp();
        uid = runTask(auth.createUserWithEmailAndPassword(QStringLiteral("ana@example.org"),
                                                          QStringLiteral("pass-1234")))
                  .uid;
        subscriptions.setFoldersHandler([this](std::vector<DirectoryModel> folders, QByteArray key) {
            lastFolders = std::move(folders);
            folderKey = key;
            ++folderSnapshots;
        });
        subscriptions.setBundlesHandler(
            [this](std::vector<EncryptedMetadataModel> bundles, QString owner, QByteArray key) {
                lastBundles = std::move(bundles);
                bundleOwner = owner;
                bundleKey = key;
                ++bundleSnapshots;
            });
    }
    // The handlers capture this fixture, so the queries are closed while its fields and the
    // backend still exist.
    void TearDown() override {
        subscriptions.cancelCloudSubscriptions();
        AuthBackendFixture::TearDown();
    }
    documents::DocumentReference document(const QString& collection, const QString& id) {
        return store.collection(QStringLiteral("users/") + uid + QLatin1Char('/') + collection).doc(id);
    }

    QString uid;
    // Built from members of the base fixture, which exist by then. The subscriptions below take
    // this store, so it must stay declared before them: it is then built first and destroyed last.
    documents::FirebaseFirestore store{module, options, documents::FirebaseFirestore::signedInUserOf(auth)};
    CloudSubscriptions subscriptions{store, captureLog()};
    const QByteArray key = QByteArray(32, '\x2a');
    std::vector<DirectoryModel> lastFolders;
    std::vector<EncryptedMetadataModel> lastBundles;
    QByteArray folderKey;
    QByteArray bundleKey;
    QString bundleOwner;
    // The counters tell an empty snapshot from no snapshot at all, which the lists alone cannot
    // do.
    int folderSnapshots = 0;
    int bundleSnapshots = 0;
};

TEST_F(CloudSubscriptionsTest, FollowsBothCollectionsAndSkipsOnlyTheMalformedDocument) {
    // The number in parentId is what makes doc-1 unreadable. It must cost only this document and
    // not the whole snapshot.
    runTask(document(QStringLiteral("directories"), QStringLiteral("doc-1"))
                .set({{QStringLiteral("encryptedMetadata"), QStringLiteral("e1")},
                      {QStringLiteral("parentId"), 4}}));
    // The id field wins over the document's own name, so doc-2 arrives as folder-2. Its missing
    // encryptedMetadata becomes an empty string.
    runTask(document(QStringLiteral("directories"), QStringLiteral("doc-2"))
                .set({{QStringLiteral("id"), QStringLiteral("folder-2")}, {QStringLiteral("updatedAt"), 3}}));
    // Without updatedAt the model is expected to carry 0.
    runTask(document(QStringLiteral("bundles"), QStringLiteral("b1"))
                .set({{QStringLiteral("bundleId"), QStringLiteral("b1")},
                      {QStringLiteral("encryptedMetadata"), QStringLiteral("e")}}));

    subscriptions.watchCloudDirectories(uid, key);
    subscriptions.watchCloudBundles(uid, key);
    ASSERT_TRUE(waitUntil([&] { return folderSnapshots > 0 && bundleSnapshots > 0; }, 10000));
    EXPECT_EQ(lastFolders, (std::vector<DirectoryModel>{{"folder-2", ""}}));
    EXPECT_TRUE(loggedStartingWith("[FILE_MANAGEMENT] Skipped unreadable directory document doc-1: "));
    EXPECT_EQ(folderKey, key);
    EXPECT_EQ(lastBundles, (std::vector<EncryptedMetadataModel>{{"b1", "e", 0}}));
    EXPECT_EQ(bundleOwner, uid);
    EXPECT_EQ(bundleKey, key);

    // A change reaches its own collection's handler.
    runTask(document(QStringLiteral("bundles"), QStringLiteral("b2"))
                .set({{QStringLiteral("bundleId"), QStringLiteral("b2")}, {QStringLiteral("updatedAt"), 9}}));
    // A snapshot holds the whole collection and not just the change, so b1 and b2 together make
    // two.
    ASSERT_TRUE(waitUntil([&] { return lastBundles.size() == 2; }, 10000));

    // The second call finds nothing left to cancel and must be harmless.
    subscriptions.cancelCloudSubscriptions();
    subscriptions.cancelCloudSubscriptions();
    const int seen = bundleSnapshots;
    runTask(document(QStringLiteral("bundles"), QStringLiteral("b3"))
                .set({{QStringLiteral("bundleId"), QStringLiteral("b3")}}));
    // Long enough for several polls of a live query that would still be open.
    waitUntil([] { return false; }, int(kSnapshotInterval.count()) * 4);
    EXPECT_EQ(bundleSnapshots, seen);
}

TEST_F(CloudSubscriptionsTest, CancellingBeforeAnySubscriptionDoesNothing) {
    subscriptions.cancelCloudSubscriptions();
    subscriptions.cancelCloudSubscriptions();
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(CloudSubscriptionsTest, TheAutoBackupCallbacksWriteTheirLines) {
    // A backup that reports false leaves no line; only true is worth one.
    subscriptions.onAutoBackupResult(QStringLiteral("abc"), false);
    EXPECT_TRUE(logLines.isEmpty());
    subscriptions.onAutoBackupResult(QStringLiteral("abc"), true);
    // The accents check that the exception's bytes are read as UTF-8 on their way into the log.
    subscriptions.onAutoBackupError(std::make_exception_ptr(std::runtime_error("réseau coupé")));
    EXPECT_EQ(logLines,
              (QStringList{"[FILE_MANAGEMENT] Auto-backed up local notarisation to cloud: abc",
                           "[FILE_MANAGEMENT] Failed to auto-backup local notarisation: réseau coupé"}));
}

TEST_F(CloudSubscriptionsTest, AStreamErrorIsWrittenAndTheStreamStaysOpen) {
    // With nobody signed in the query is refused, which gives the stream its error.
    runTask(auth.signOut());
    subscriptions.watchCloudBundles(uid, key);
    ASSERT_TRUE(
        waitUntil([&] { return loggedStartingWith("[FILE_MANAGEMENT] Bundles stream error: "); }, 10000));
    // The error must not reach the bundles handler disguised as an empty list.
    EXPECT_EQ(bundleSnapshots, 0);
}

} // namespace QV_UNIT_ID
} // namespace
