/*
 * Checks that deleting an account removes the user's anchorings, vault archives, credits and
 * documents, and that a deletion which fails halfway changes nothing. SetUp anchors three proofs
 * and writes documents for two users over HTTP; the tests then delete Anna's account and look at
 * what is left, both through the routes and directly in the server's stores. The databases lie in
 * a scratch folder, so the failure test can open them with SQLite and make a chosen table refuse
 * deletions.
 */
#include "anchoring/scratch_folder.h"
#include "anchoring_fixture.h"
#include "documents/rest_error.h"

#include <sqlite3.h>

using quorvantis::backend::ScratchFolder;
using quorvantis::testing::AnchoringFixture;
using quorvantis::testing::BackendClient;
using quorvantis::testing::SignedProof;

namespace {
namespace QV_UNIT_ID {

const std::string kDocumentsPrefix =
    "/firestore.googleapis.com/v1/projects/quorvantis-app/databases/(default)/documents/";

// Runs one statement on a database file of the stand-in, beside the stand-in's own connection.
void executeOn(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before SQLite's buffer is freed, and the database is closed before the
    // last check, which may return early. Freeing a null message does nothing.
    const std::string reason = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << reason;
}

// The stand-in's state in files of its own, so a test can reach its databases.
struct OnDiskState {
    ScratchFolder data;
};

// Anna has two anchored proofs (one per mode) and documents in her tree, Ben one proof and one document.
class AccountErasureTest : protected OnDiskState, public AnchoringFixture {
protected:
    // Bases are built in the order they are listed, before any member. The folder sits in a base
    // ahead of AnchoringFixture so that its path exists when that constructor takes it, and so
    // that it is destroyed after the fixture.
    AccountErasureTest()
        : AnchoringFixture(data.path()) {}

    void SetUp() override {
        // The loop picks user and route by comparing addresses: annaProof goes to /anchor,
        // annaFullProof to /anchor-full, both for Anna, and benProof to /anchor for Ben. The
        // entries of txids follow that order. A fatal failure here makes GoogleTest skip the test
        // body.
        for (const SignedProof* p : {&annaProof, &annaFullProof, &benProof}) {
            const auto& user = p == &benProof ? ben : anna;
            const auto reply = post(p == &annaFullProof ? "/anchor-full" : "/anchor", p->body(), user);
            ASSERT_EQ(reply.status, 200) << reply.raw;
            txids.push_back(reply.body["txid"].get<std::string>());
        }
        for (const auto& path : annaDocuments()) {
            writeDocument(anna, path);
        }
        writeDocument(ben, own(ben, "notes/b"));
    }

    static std::string uidOf(const nlohmann::json& user) { return user["localId"].get<std::string>(); }
    // An empty rest names the user's own document, "users/<uid>", without a trailing slash;
    // "notes/a" gives "users/<uid>/notes/a".
    static std::string own(const nlohmann::json& user, const std::string& rest) {
        return "users/" + uidOf(user) + (rest.empty() ? "" : "/" + rest);
    }
    // The paths cover the user document itself, a child, a document nested below that child, and
    // one below "missing/parent", which is never written. The last can only be erased by a
    // deletion that does not depend on parent documents being there.
    std::vector<std::string> annaDocuments() const {
        return {own(anna, ""), own(anna, "notes/a"), own(anna, "notes/a/deep/b"),
                own(anna, "missing/parent/deep/c")};
    }
    void writeDocument(const nlohmann::json& user, const std::string& path) {
        const auto reply =
            backend.client->Patch((kDocumentsPrefix + path).c_str(), BackendClient::bearer(user["idToken"]),
                                  R"({"fields":{"v":{"integerValue":"1"}}})", "application/json");
        // Without an HTTP answer the result holds no response, so this check has to come before
        // the status is read.
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
    }
    int readDocument(const nlohmann::json& user, const std::string& path) {
        const auto reply =
            backend.client->Get((kDocumentsPrefix + path).c_str(), BackendClient::bearer(user["idToken"]));
        // 0 means that no answer came; it matches none of the statuses the tests expect.
        return reply ? reply->status : 0;
    }
    // Straight from the store, whoever asks.
    bool documentStored(const std::string& path) {
        try {
            // The lookup throws RestError for a document it cannot give, which counts as not
            // stored. Other exceptions pass through and fail the test.
            backend.server->documents().get(backend.server->documents().root() + "/" + path);
            return true;
        } catch (const quorvantis::backend::RestError&) {
            return false;
        }
    }
    std::int64_t credits(const std::string& uid) {
        return backend.get("/control/credits/" + uid).body["credits"];
    }
    int deleteAccount(const nlohmann::json& user) {
        return backend.post("/account/delete", nullptr, BackendClient::bearer(user["idToken"])).status;
    }
    std::string ledgerDocument(const std::string& txid) {
        const auto reply = backend.client->Get(("/ledger/raw/" + txid).c_str());
        return reply && reply->status == 200 ? reply->body : std::string();
    }

    SignedProof annaProof = proof("archive d'Anna");
    SignedProof annaFullProof = proof("archive complète d'Anna");
    SignedProof benProof = proof("archive de Ben");
    std::vector<std::string> txids;
};

TEST_F(AccountErasureTest, RemovesTheUsersDataAndKeepsTheLedgerAndOtherUsers) {
    const std::string annaUid = uidOf(anna);
    std::vector<std::string> ledgerBefore;
    for (const auto& txid : txids) {
        ledgerBefore.push_back(ledgerDocument(txid));
    }
    // A user starts with 10 credits and each anchoring costs one, so Anna's two proofs leave 8.
    ASSERT_EQ(credits(annaUid), 8);

    ASSERT_EQ(deleteAccount(anna), 200);

    // The stores are asked directly because Anna's token now gets 401 on the routes, which would
    // look the same if her data were still there.
    auto& anchoring = backend.server->anchoring();
    for (const SignedProof* p : {&annaProof, &annaFullProof}) {
        SCOPED_TRACE(p->archive);
        EXPECT_FALSE(anchoring.anchorings().find(annaUid, p->fileHash));
        EXPECT_FALSE(anchoring.vault().archiveB64(annaUid, p->fileHash));
        // The old session no longer reaches anything.
        EXPECT_EQ(get("/timestamp-status/" + p->fileHash, anna).status, 401);
        EXPECT_EQ(get("/vault/download/" + p->fileHash, anna).status, 401);
    }
    for (const auto& path : annaDocuments()) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(documentStored(path));
    }
    // Read for the uid again, the balance starts over.
    EXPECT_EQ(credits(annaUid), 10);
    // The ledger is public and append-only: its transactions stay, byte for byte.
    for (std::size_t i = 0; i < txids.size(); ++i) {
        EXPECT_EQ(ledgerDocument(txids[i]), ledgerBefore[i]);
    }

    // A new account under the same address starts as a new user.
    const auto again = backend.signUp("anna@example.org");
    ASSERT_TRUE(again.contains("localId")) << again.dump();
    EXPECT_EQ(credits(uidOf(again)), 10);
    // The new session is valid, so the answer is 404 for data that does not exist and not 401.
    EXPECT_EQ(get("/timestamp-status/" + annaProof.fileHash, again).status, 404);
    EXPECT_EQ(get("/vault/download/" + annaProof.fileHash, again).status, 404);

    // Ben keeps everything.
    EXPECT_EQ(get("/timestamp-status/" + benProof.fileHash, ben).status, 200);
    EXPECT_EQ(get("/vault/download/" + benProof.fileHash, ben).status, 200);
    EXPECT_EQ(credits(uidOf(ben)), 9);
    EXPECT_EQ(readDocument(ben, own(ben, "notes/b")), 200);
}

TEST_F(AccountErasureTest, AStoreThatFailsDeletesNothingAndTheDeletionCanBeRetried) {
    const struct {
        const char* name;
        const char* file;
        const char* table;
    } cases[] = {
        // The last deletion of the account store, after the anchorings, vault and credits.
        {"account store", "backend.sqlite", "users"},
        // After the whole account store's work.
        {"document store", "documents.sqlite", "documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = data.path() / c.file;
        // The trigger makes SQLite abort a DELETE on that table, whichever connection sends it, so
        // the server's own deletion fails at a chosen point.
        executeOn(file, std::string("CREATE TRIGGER refuse BEFORE DELETE ON ") + c.table +
                            " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        EXPECT_EQ(deleteAccount(anna), 500);

        // Anna's token must still work after the 500. Her balance has to read 8: a 10 would mean
        // that her credits were erased and started over.
        EXPECT_EQ(get("/timestamp-status/" + annaProof.fileHash, anna).status, 200);
        EXPECT_EQ(get("/vault/download/" + annaFullProof.fileHash, anna).status, 200);
        EXPECT_EQ(credits(uidOf(anna)), 8);
        for (const auto& path : annaDocuments()) {
            EXPECT_EQ(readDocument(anna, path), 200) << path;
        }
        // Without this drop the second case would already fail in the account store and never get
        // as far as the documents.
        executeOn(file, "DROP TRIGGER refuse");
    }
    // Two failed attempts came before, and the same token now completes the deletion.
    EXPECT_EQ(deleteAccount(anna), 200);
    EXPECT_FALSE(backend.server->anchoring().vault().archiveB64(uidOf(anna), annaProof.fileHash));
    EXPECT_FALSE(documentStored(own(anna, "notes/a")));
    EXPECT_EQ(credits(uidOf(anna)), 10);
}

} // namespace QV_UNIT_ID
} // namespace
