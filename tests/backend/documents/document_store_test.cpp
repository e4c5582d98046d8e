/*
 * Exercises DocumentStore directly, without HTTP: writes with preconditions, masks and transforms,
 * then listing, tree removal, commit times and whole answers. Most tests share a fixture with a
 * fresh in-memory database and a stepping clock; they commit a batch, then read the document back
 * and compare fields and times. Refusals arrive as RestError, so the tests check its code and in
 * places its HTTP status. The clock test uses a database file instead, because it has to close the
 * store and open it again.
 */
#include "store_test_support.h"

#include <cstdio>
#include <filesystem>
#include <limits>

namespace quorvantis::backend::testing {
namespace {
namespace QV_UNIT_ID {

// GoogleTest builds a new fixture for every test, so each starts with an empty store and no test
// can lean on another's documents.
class DocumentStoreTest : public ::testing::Test {
protected:
    // A document stored without fields reads as an empty object here; a missing document still
    // throws out of the helper.
    json fieldsOf(const std::string& relative) {
        return store.get(nameOf(relative)).value("fields", json::object());
    }

    // Only NotFound means absent. Another error code also returns false but marks the test failed,
    // so a broken read cannot pass for a missing document.
    bool exists(const std::string& relative) {
        try {
            store.get(nameOf(relative));
            return true;
        } catch (const RestError& error) {
            EXPECT_EQ(error.code(), RestError::Code::NotFound);
            return false;
        }
    }

    // Must stay above the store: members are built in declaration order, and the store's
    // initializer calls clock.function().
    SteppingClock clock;
    DocumentStore store{":memory:", "demo", clock.function()};
};

TEST_F(DocumentStoreTest, CreateReadReplaceDelete) {
    // With exists set to false the write succeeds only as a creation. Both times of the new
    // document are then the commit time of this batch.
    const json created = commitWrites(
        store,
        {{{"update",
           {{"name", nameOf("users/u1/identity/current")}, {"fields", {{"version", integerValue(1)}}}}},
          {"currentDocument", {{"exists", false}}}}});
    const json document = store.get(nameOf("users/u1/identity/current"));
    EXPECT_EQ(document["fields"], (json{{"version", integerValue(1)}}));
    EXPECT_EQ(document["createTime"], created["commitTime"]);
    EXPECT_EQ(document["updateTime"], created["commitTime"]);

    // A set without mask replaces the whole document and keeps its create time.
    commitWrites(store, {setWrite("users/u1/identity/current", {{"check", stringValue("abc")}})});
    const json replaced = store.get(nameOf("users/u1/identity/current"));
    EXPECT_EQ(replaced["fields"], (json{{"check", stringValue("abc")}}));
    EXPECT_EQ(replaced["createTime"], document["createTime"]);
    // Times are compared as text, which follows their order in time as long as they are written in
    // the same form.
    EXPECT_GT(replaced["updateTime"].get<std::string>(), document["updateTime"].get<std::string>());

    // A plain delete, without precondition. The read after it must fail with the full error body,
    // code, message and status text included, not just with some exception.
    commitWrites(store, {{{"delete", nameOf("users/u1/identity/current")}}});
    try {
        store.get(nameOf("users/u1/identity/current"));
        FAIL() << "deleted document still read";
    } catch (const RestError& error) {
        EXPECT_EQ(error.toJson(),
                  (json{{"error",
                         {{"code", 404},
                          {"message", "Document \"" + nameOf("users/u1/identity/current") + "\" not found."},
                          {"status", "NOT_FOUND"}}}}));
    }
    // Deleting what is not there is no failure.
    EXPECT_NO_THROW(commitWrites(store, {{{"delete", nameOf("users/u1/identity/current")}}}));
}

TEST_F(DocumentStoreTest, PreconditionsOnExistenceAndUpdateTime) {
    commitWrites(store, {setWrite("faq/q1", {{"statut", stringValue("publie")}})});
    // Taken before the refused writes below. The last write of this test still presents it, so it
    // also proves that none of them touched the document.
    const std::string updateTime = store.get(nameOf("faq/q1"))["updateTime"];
    struct Case {
        const char* name;
        json write;
        RestError::Code expected;
        int httpStatus;
    };
    // Each refusal is pinned twice, by code and by HTTP status: a stale update time gives 400, not
    // 409, which is kept for creating over an existing document.
    const Case cases[] = {
        {"create over an existing document",
         {{"update", {{"name", nameOf("faq/q1")}}}, {"currentDocument", {{"exists", false}}}},
         RestError::Code::AlreadyExists,
         409},
        {"update of a missing document",
         {{"update", {{"name", nameOf("faq/none")}}}, {"currentDocument", {{"exists", true}}}},
         RestError::Code::NotFound,
         404},
        {"delete of a missing document that must exist",
         {{"delete", nameOf("faq/none")}, {"currentDocument", {{"exists", true}}}},
         RestError::Code::NotFound,
         404},
        {"stale update time",
         {{"update", {{"name", nameOf("faq/q1")}}},
          {"currentDocument", {{"updateTime", "2020-01-01T00:00:00Z"}}}},
         RestError::Code::FailedPrecondition,
         400},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        try {
            commitWrites(store, {testCase.write});
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "write accepted";
        } catch (const RestError& error) {
            EXPECT_EQ(error.code(), testCase.expected);
            EXPECT_EQ(error.httpStatus(), testCase.httpStatus);
        }
    }
    // The matching time lets the write through. It has neither fields nor mask, so it replaces the
    // document with an empty one.
    EXPECT_NO_THROW(commitWrites(store, {{{"update", {{"name", nameOf("faq/q1")}}},
                                          {"currentDocument", {{"updateTime", updateTime}}}}}));
    EXPECT_EQ(fieldsOf("faq/q1"), json::object());
}

TEST_F(DocumentStoreTest, BatchThatFailsAPreconditionWritesNothing) {
    commitWrites(store, {setWrite("workspaces/w1", {{"memberCount", integerValue(1)}})});
    // The whole document is kept, times included, so that even a changed update time would show up
    // afterwards.
    const json before = store.get(nameOf("workspaces/w1"));
    EXPECT_EQ(
        errorCode([&] {
            // The first two writes are valid and come before the one that fails: the delete
            // requires a document that does not exist. Neither the new member nor the increment
            // may survive it.
            commitWrites(
                store,
                {
                    setWrite("workspaces/w1/members/u2", {{"uid", stringValue("u2")}}),
                    {{"update", {{"name", nameOf("workspaces/w1")}}},
                     {"updateMask", {{"fieldPaths", json::array()}}},
                     {"updateTransforms", {{{"fieldPath", "memberCount"}, {"increment", integerValue(1)}}}}},
                    {{"delete", nameOf("workspaceInvites/none")}, {"currentDocument", {{"exists", true}}}},
                });
        }),
        RestError::Code::NotFound);
    EXPECT_FALSE(exists("workspaces/w1/members/u2"));
    EXPECT_EQ(store.get(nameOf("workspaces/w1")), before);
}

TEST_F(DocumentStoreTest, UpdateMaskMergesTopLevelAndNestedFields) {
    // Two nested fields, of which the mask will name only one; the other shows that its siblings
    // are left alone.
    const json map = {
        {"mapValue", {{"fields", {{"name", stringValue("n")}, {"colorHex", stringValue("#557A61")}}}}}};
    commitWrites(store, {setWrite("users/u1/bundles/h", {{"bundleId", stringValue("h")},
                                                         {"updatedAt", integerValue(5)},
                                                         {"meta", map},
                                                         {"plain", stringValue("p")}})});
    // The mask decides, path by path. "meta.name" is replaced while colorHex stays; "plain.inner"
    // turns the text in plain into a map; the backquotes make `a.b` one field name with a dot
    // instead of b inside a. "meta.gone" and "new.deep.x" have no value in the update or the
    // store, so nothing happens and no empty maps appear for "new" or "deep".
    commitWrites(
        store,
        {{{"update",
           {{"name", nameOf("users/u1/bundles/h")},
            {"fields",
             {{"updatedAt", integerValue(6)},
              {"meta", {{"mapValue", {{"fields", {{"name", stringValue("renamed")}}}}}}},
              {"plain", {{"mapValue", {{"fields", {{"inner", integerValue(1)}}}}}}},
              {"a.b", stringValue("dotted")},
              {"ignored", stringValue("not in the mask")}}}}},
          {"updateMask",
           {{"fieldPaths",
             {"updatedAt", "meta.name", "meta.gone", "bundleId", "plain.inner", "`a.b`", "new.deep.x"}}}}}});
    // "bundleId" is in the mask but not in the update, so it is removed; "ignored" is not in the mask.
    EXPECT_EQ(
        fieldsOf("users/u1/bundles/h"),
        (json{{"updatedAt", integerValue(6)},
              {"meta",
               {{"mapValue",
                 {{"fields", {{"name", stringValue("renamed")}, {"colorHex", stringValue("#557A61")}}}}}}},
              {"plain", {{"mapValue", {{"fields", {{"inner", integerValue(1)}}}}}}},
              {"a.b", stringValue("dotted")}}));
}

TEST_F(DocumentStoreTest, UpdateMaskOnAMissingDocumentCreatesIt) {
    // A mask alone does not require the document to exist. "y" is in the mask without a value, so
    // it is simply not there afterwards.
    commitWrites(store, {{{"update", {{"name", nameOf("c/d")}, {"fields", {{"x", integerValue(1)}}}}},
                          {"updateMask", {{"fieldPaths", {"x", "y"}}}}}});
    EXPECT_EQ(fieldsOf("c/d"), (json{{"x", integerValue(1)}}));
}

TEST_F(DocumentStoreTest, ServerTimeIsTheCommitTime) {
    const json response = commitWrites(
        store,
        {{{"update",
           {{"name", nameOf("users/u1/identity/current")}, {"fields", {{"version", integerValue(1)}}}}},
          {"updateTransforms", {{{"fieldPath", "updatedAt"}, {"setToServerValue", "REQUEST_TIME"}}}}}});
    // The reply, the stored field and the commit time must be the same instant; a second look at
    // the clock for the transform would make them differ.
    const json time = {{"timestampValue", response["commitTime"]}};
    EXPECT_EQ(response["writeResults"][0]["transformResults"], json::array({time}));
    EXPECT_EQ(fieldsOf("users/u1/identity/current"),
              (json{{"version", integerValue(1)}, {"updatedAt", time}}));
}

TEST_F(DocumentStoreTest, IncrementKeepsIntegersAndDoubles) {
    // The limits of a signed 64-bit integer, where one more or one less has to stop instead of
    // wrapping round.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* name;
        json current; // null: the field is absent
        json operand;
        json expected;
    };
    // Two integers give an integer, 41 + 1 = 42, while a double on either side makes the sum a
    // double, 1 + 0.5 = 1.5. An absent or non-numeric field counts as nothing, so the text "7"
    // plus 1 gives 1, not 8.
    const Case cases[] = {
        {"absent takes the operand", nullptr, integerValue(3), integerValue(3)},
        {"integer plus integer", integerValue(41), integerValue(1), integerValue(42)},
        {"integer plus double", integerValue(1), {{"doubleValue", 0.5}}, {{"doubleValue", 1.5}}},
        {"double plus integer", {{"doubleValue", 2.5}}, integerValue(1), {{"doubleValue", 3.5}}},
        {"double plus double", {{"doubleValue", 0.25}}, {{"doubleValue", 0.5}}, {{"doubleValue", 0.75}}},
        {"text is replaced", stringValue("7"), integerValue(1), integerValue(1)},
        {"overflow stops at the largest integer", integerValue(kMax), integerValue(1), integerValue(kMax)},
        {"underflow stops at the smallest integer", integerValue(kMin), integerValue(-1), integerValue(kMin)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const json fields = testCase.current.is_null() ? json::object() : json{{"count", testCase.current}};
        // Every case overwrites the same document without a mask, so no count is left from the
        // case before.
        commitWrites(store, {setWrite("counters/c", fields)});
        const json response = commitWrites(
            store, {{{"update", {{"name", nameOf("counters/c")}}},
                     {"updateMask", {{"fieldPaths", json::array()}}},
                     {"currentDocument", {{"exists", true}}},
                     {"updateTransforms", {{{"fieldPath", "count"}, {"increment", testCase.operand}}}}}});
        EXPECT_EQ(fieldsOf("counters/c")["count"].dump(), testCase.expected.dump());
        // The reply carries the new value of the field, not the operand: 42 for 41 + 1.
        EXPECT_EQ(response["writeResults"][0]["transformResults"][0].dump(), testCase.expected.dump());
    }
}

TEST_F(DocumentStoreTest, TwoIncrementsInOneBatchBothCount) {
    const json increment = {
        {"update", {{"name", nameOf("workspaces/w1")}}},
        {"updateMask", {{"fieldPaths", json::array()}}},
        {"updateTransforms", {{{"fieldPath", "memberCount"}, {"increment", integerValue(1)}}}}};
    // The three writes apply in order, each on the result of the one before: set to 1, then 2,
    // then 3. Computing both increments from the same stored value would lose one.
    commitWrites(store,
                 {setWrite("workspaces/w1", {{"memberCount", integerValue(1)}}), increment, increment});
    EXPECT_EQ(fieldsOf("workspaces/w1")["memberCount"], integerValue(3));
}

TEST_F(DocumentStoreTest, UnchangedWriteKeepsTheUpdateTime) {
    commitWrites(store, {setWrite("faq/q1", {{"ordre", integerValue(1)}})});
    const std::string first = store.get(nameOf("faq/q1"))["updateTime"];
    // An identical set is accepted, but reply and document both keep the first update time
    // although the clock has moved on.
    const json response = commitWrites(store, {setWrite("faq/q1", {{"ordre", integerValue(1)}})});
    EXPECT_EQ(response["writeResults"][0]["updateTime"], first);
    EXPECT_EQ(store.get(nameOf("faq/q1"))["updateTime"], first);
}

TEST_F(DocumentStoreTest, ListsACollectionByPages) {
    // Written out of order on purpose, so that sorted pages cannot come from the order of
    // insertion.
    for (const char* id : {"c", "a", "e", "b", "d"}) {
        commitWrites(store, {setWrite(std::string("faq/") + id, json::object())});
    }
    // Neither may appear in the listing: the first lies in a collection below faq/a, the second in
    // another collection.
    commitWrites(store, {setWrite("faq/a/sub/x", json::object()), setWrite("other/z", json::object())});
    std::vector<std::string> ids;
    std::string token;
    int pages = 0;
    // Pages of two give a and b, then c and d, then e without a token: three pages. An empty token
    // asks for the first page, and the bound of 10 ends the loop should the token never run out.
    do {
        const json page = store.list(kRoot, "faq", 2, token);
        for (const auto& document : page.value("documents", json::array())) {
            ids.push_back(document["name"].get<std::string>().substr(nameOf("faq/").size()));
        }
        token = page.value("nextPageToken", std::string());
        ++pages;
    } while (!token.empty() && pages < 10);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(store.list(nameOf("faq/a"), "sub")["documents"].size(), 1u);
    // A collection without documents answers with an empty object, with no "documents" key, which
    // is why the loop above reads that key with a default.
    EXPECT_EQ(store.list(kRoot, "none"), json::object());
    EXPECT_EQ(errorCode([&] { store.list(kRoot, "faq", 2, "zz"); }), RestError::Code::InvalidArgument);
}

TEST_F(DocumentStoreTest, RemoveTreeTakesTheDocumentAndEverythingBelowItOnly) {
    // In ASCII "-" and "." come just before "/" and "0" just after it. Removal by a careless range
    // or prefix of text would therefore take u1-x, u1.x or u10 along with u1.
    const struct {
        const char* path;
        bool removed;
    } documents[] = {
        {"users/u1", true},
        {"users/u1/notes/a", true},
        {"users/u1/notes/a/deep/b", true},
        {"users/u1/missing/parent/deep/c", true}, // below a document that does not exist
        // Paths that share the text "users/u1" but lie outside its tree, on both sides of "/".
        {"users/u1-x/notes/a", false},
        {"users/u1.x/notes/a", false},
        {"users/u10/notes/a", false},
        {"users/u1x", false},
        {"users/u2/notes/a", false},
        {"faq/users", false},
    };
    for (const auto& document : documents) {
        commitWrites(store, {setWrite(document.path, json::object())});
    }
    store.removeTree(ResourcePath::fromRelative("users/u1"));
    for (const auto& document : documents) {
        SCOPED_TRACE(document.path);
        EXPECT_EQ(exists(document.path), !document.removed);
    }
    // "users" has one segment and names a collection; only a document can be the root of a
    // removal.
    EXPECT_EQ(errorCode([&] { store.removeTree(ResourcePath::fromRelative("users")); }),
              RestError::Code::InvalidArgument);
}

TEST(DocumentStoreClockTest, CommitTimesNeverGoBackAcrossReopening) {
    const auto file = std::filesystem::temp_directory_path() / "qv_documents_clock_test.sqlite";
    std::filesystem::remove(file);
    // Counted in microseconds. The clock captures this variable by reference, so changing it later
    // moves the store's time.
    std::int64_t now = 2'000'000'000'000'000;
    const DocumentStore::Clock clock = [&] {
        return now;
    };
    std::string first;
    {
        DocumentStore store(file.string(), "demo", clock);
        first = commitWrites(store, {setWrite("a/b", json::object())})["commitTime"];
        now -= 60'000'000; // the clock steps back a minute
        const std::string second = commitWrites(store, {setWrite("a/c", json::object())})["commitTime"];
        // The clock now shows a minute less than at the first commit, yet the second commit time
        // must be later than the first.
        EXPECT_GT(second, first);
        first = second;
    }
    DocumentStore reopened(file.string(), "demo", clock);
    EXPECT_EQ(reopened.get(nameOf("a/c"))["updateTime"], first);
    // The clock is still behind, so only the time kept in the database can push this commit past
    // the last one.
    EXPECT_GT(commitWrites(reopened, {setWrite("a/d", json::object())})["commitTime"].get<std::string>(),
              first);
    std::filesystem::remove(file);
    // SQLite keeps these two companion files beside the database in write-ahead logging mode.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
}

// Whole answers against fixed texts, with a clock that starts at 2026-01-02T03:04:05Z.
TEST(DocumentStoreResponseTest, CommitAndQueryAnswersMatchTheFixedTexts) {
    SteppingClock clock;
    DocumentStore store(":memory:", "demo", clock.function());
    // The store starts empty, so whatever the query below finds was written by this commit; the
    // order of the two calls matters.
    const json commit = store.commit(readJsonFile("commit_request.json"));
    // Texts, not values: nlohmann counts 1 and 1.0 as equal.
    EXPECT_EQ(commit.dump(), readJsonFile("commit_response.json").dump());
    const json query = store.runQuery(kRoot + "/workspaces/w1", readJsonFile("run_query_request.json"));
    EXPECT_EQ(query.dump(), readJsonFile("run_query_response.json").dump());
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::backend::testing
