/*
 * Drives the document endpoints over HTTP and checks which paths, queries and batches a signed-in
 * user, another user or a caller without a token may use. Every test starts its own BackendClient
 * and signs its users up first, because a user's tree is named by the uid that sign-up returns;
 * the id token then goes along as a bearer header. Requests through backend.client give a result
 * that may be empty, while backend.post gives status, parsed body and raw text. One test also
 * writes through the server object to set up documents outside the users' trees.
 */
#include "backend_client.h"

#include <gtest/gtest.h>

using nlohmann::json;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

// Request paths start with the service host as their first segment. Names inside request bodies
// start at "projects/" instead, so the two forms cannot be swapped.
const std::string kRoot =
    "/firestore.googleapis.com/v1/projects/quorvantis-app/databases/(default)/documents";

struct User {
    std::string uid;
    httplib::Headers auth;
};

// The uid goes into paths and the headers go with requests; the tests combine one user's uid with
// another's headers to cross the border between trees.
User signedUp(BackendClient& backend, const std::string& email) {
    const json session = backend.signUp(email);
    return {session["localId"], BackendClient::bearer(session["idToken"])};
}

TEST(DocumentEndpoints, EachUserReachesOnlyTheirOwnTreeAndAnyoneTheFaq) {
    BackendClient backend;
    const User alice = signedUp(backend, "alice@quorvantis.example");
    const User bob = signedUp(backend, "bob@quorvantis.example");
    // The path holds alice's uid, so one string serves as her own document and as foreign ground
    // for bob.
    const std::string bundle = kRoot + "/users/" + alice.uid + "/bundles/" + std::string(64, 'a');
    // Integers travel as decimal strings: 42 is sent as "42", and the read below expects the
    // string, not a number.
    const json fields = {
        {"fields", {{"title", {{"stringValue", "Contrat"}}}, {"size", {{"integerValue", "42"}}}}}};

    const auto written = backend.client->Patch(bundle.c_str(), alice.auth, fields.dump(), "application/json");
    // The result is false when no answer arrived; the test must stop here, as the next line
    // dereferences it.
    ASSERT_TRUE(written);
    EXPECT_EQ(written->status, 200) << written->body;

    const auto own = backend.client->Get(bundle.c_str(), alice.auth);
    ASSERT_TRUE(own);
    EXPECT_EQ(json::parse(own->body)["fields"]["size"]["integerValue"], "42");

    // A valid token of the wrong user and a missing token both give 403; a token that does not
    // verify gives 401.
    struct Case {
        const char* name;
        httplib::Headers headers;
        int status;
    } cases[] = {{"another user", bob.auth, 403},
                 {"no token", {}, 403},
                 {"forged token", BackendClient::bearer("x.y.z"), 401}};
    // The document exists by now, so a refusal cannot stand for a missing one. Reading and
    // overwriting are tried separately because they could be ruled differently.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = backend.client->Get(bundle.c_str(), c.headers);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->status, c.status);
        const auto overwrite =
            backend.client->Patch(bundle.c_str(), c.headers, fields.dump(), "application/json");
        ASSERT_TRUE(overwrite);
        EXPECT_EQ(overwrite->status, c.status);
    }
    // The refusal is also named in the body, as a status text next to the HTTP code.
    const auto forbidden = json::parse(backend.client->Get(bundle.c_str(), bob.auth)->body);
    EXPECT_EQ(forbidden["error"]["status"], "PERMISSION_DENIED");

    // No headers are passed: listing the FAQ takes no token. Writing to it is refused even to a
    // signed-in user, as the next request shows.
    const auto faq = backend.client->Get((kRoot + "/faq").c_str());
    ASSERT_TRUE(faq);
    EXPECT_EQ(faq->status, 200) << faq->body;
    const auto faqWrite =
        backend.client->Patch((kRoot + "/faq/q1").c_str(), alice.auth, fields.dump(), "application/json");
    EXPECT_EQ(faqWrite->status, 403);
}

TEST(DocumentEndpoints, CommitsQueriesAndCountsOverTheCallersCollections) {
    BackendClient backend;
    const User alice = signedUp(backend, "alice@quorvantis.example");
    const User bob = signedUp(backend, "bob@quorvantis.example");
    // A resource name without leading slash or service host. It names the documents inside the
    // batch, and the query paths below put the host prefix in front of it.
    const std::string parent = "projects/quorvantis-app/databases/(default)/documents/users/" + alice.uid;
    // Three documents d0, d1 and d2 with ranks 0, 1 and 2, so that order, limit and count each
    // give a different, predictable answer.
    json writes = json::array();
    for (int i = 0; i < 3; ++i) {
        writes.push_back({{"update",
                           {{"name", parent + "/directories/d" + std::to_string(i)},
                            {"fields", {{"rank", {{"integerValue", std::to_string(i)}}}}}}}});
    }
    const auto committed = backend.post(kRoot + ":commit", {{"writes", writes}}, alice.auth);
    EXPECT_EQ(committed.status, 200) << committed.raw;
    EXPECT_EQ(committed.body["writeResults"].size(), 3u);

    // Descending by rank gives 2, 1, 0 and the limit keeps 2 and 1, so the first row must hold
    // "2".
    const json query = {{"structuredQuery",
                         {{"from", {{{"collectionId", "directories"}}}},
                          {"orderBy", {{{"field", {{"fieldPath", "rank"}}}, {"direction", "DESCENDING"}}}},
                          {"limit", 2}}}};
    const std::string queryPath = "/firestore.googleapis.com/v1/" + parent + ":runQuery";
    const auto rows = backend.post(queryPath, query, alice.auth);
    ASSERT_EQ(rows.status, 200) << rows.raw;
    ASSERT_EQ(rows.body.size(), 2u);
    EXPECT_EQ(rows.body[0]["document"]["fields"]["rank"]["integerValue"], "2");
    // The same query with bob's token: the parent path decides, not the query's content.
    EXPECT_EQ(backend.post(queryPath, query, bob.auth).status, 403);

    // This query has no limit of its own, so it counts the three documents and not the two rows
    // returned above.
    const auto count = backend.post("/firestore.googleapis.com/v1/" + parent + ":runAggregationQuery",
                                    {{"structuredAggregationQuery",
                                      {{"structuredQuery", {{"from", {{{"collectionId", "directories"}}}}}},
                                       {"aggregations", {{{"alias", "n"}, {"count", json::object()}}}}}}},
                                    alice.auth);
    ASSERT_EQ(count.status, 200) << count.raw;
    EXPECT_EQ(count.body[0]["result"]["aggregateFields"]["n"]["integerValue"], "3");

    // Another user's path in a batch refuses the whole batch.
    json mixed = writes;
    // The three other writes are allowed on their own. The document to delete was not written
    // here, so the refusal rests on its path and not on what is stored there.
    mixed.push_back(
        {{"delete", "projects/quorvantis-app/databases/(default)/documents/users/" + bob.uid + "/x/y"}});
    EXPECT_EQ(backend.post(kRoot + ":commit", {{"writes", mixed}}, alice.auth).status, 403);
}

TEST(DocumentEndpoints, MalformedPathsAreRefusedBeforeAnyLookup) {
    BackendClient backend;
    const User alice = signedUp(backend, "alice@quorvantis.example");
    // The paths lie in the caller's own tree and carry a valid token, so only their form can be at
    // fault: a ".." segment, an empty one and a "." one. Hence 400, not 403 or 404.
    for (const std::string& tail : {"/users/" + alice.uid + "/bundles/..", "/users/" + alice.uid + "//x",
                                    "/users/" + alice.uid + "/bundles/./y"}) {
        SCOPED_TRACE(tail);
        const auto reply = backend.client->Get((kRoot + tail).c_str(), alice.auth);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400) << reply->body;
    }
}

TEST(DocumentEndpoints, CollectionGroupQueriesStayInsideTheCallersTree) {
    BackendClient backend;
    const User alice = signedUp(backend, "alice@quorvantis.example");
    const User bob = signedUp(backend, "bob@quorvantis.example");
    const std::string aliceTree = kRoot + "/users/" + alice.uid;
    const json fields = {{"fields", {{"n", {{"integerValue", "1"}}}}}};
    // One collection sits directly under the user and the other two levels deeper; a group query
    // has to find both.
    for (const std::string& path : {aliceTree + "/bundles/a", aliceTree + "/archive/x/bundles/b"}) {
        ASSERT_EQ(backend.client->Patch(path.c_str(), alice.auth, fields.dump(), "application/json")->status,
                  200);
    }
    const json groupQuery = {
        {"structuredQuery", {{"from", {{{"collectionId", "bundles"}, {"allDescendants", true}}}}}}};
    // The documents count is compared only for status 200; the zeros in the refused cases are
    // fillers.
    struct Case {
        const char* name;
        std::string parent;
        const User* caller;
        int status;
        std::size_t documents;
    } cases[] = {{"the caller's own tree", aliceTree, &alice, 200, 2},
                 {"another user's tree", aliceTree, &bob, 403, 0},
                 {"the whole database", kRoot, &alice, 403, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = backend.client->Post((c.parent + ":runQuery").c_str(), c.caller->auth,
                                                groupQuery.dump(), "application/json");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status) << reply->body;
        if (c.status == 200) {
            // One item per document holds here because two are expected; an answer without
            // documents would still have one item, carrying the read time.
            EXPECT_EQ(json::parse(reply->body).size(), c.documents);
        }
    }
}

// Memberships sit in workspaces' trees, outside any user's own; the stand-in writes them itself.
TEST(DocumentEndpoints, AMembersGroupQueryIsAnsweredOnlyWhenPinnedToTheCaller) {
    BackendClient backend;
    const User alice = signedUp(backend, "alice@quorvantis.example");
    const User bob = signedUp(backend, "bob@quorvantis.example");
    const std::string database = "projects/quorvantis-app/databases/(default)/documents";
    json writes = json::array();
    // Alice belongs to w1 and w2, bob to w2 only, so a query pinned to alice finds two documents
    // and one that leaked bob's would find three.
    for (const auto& [workspace, member] :
         {std::pair{"w1", &alice}, std::pair{"w2", &alice}, std::pair{"w2", &bob}}) {
        writes.push_back({{"update",
                           {{"name", database + "/workspaces/" + workspace + "/members/" + member->uid},
                            {"fields", {{"uid", {{"stringValue", member->uid}}}}}}}});
    }
    // Goes straight to the store, with no request and no token.
    backend.server->documents().commit(json{{"writes", writes}});

    const auto uidFilter = [](const std::string& op, const std::string& uid) {
        return json{{"fieldFilter",
                     {{"field", {{"fieldPath", "uid"}}}, {"op", op}, {"value", {{"stringValue", uid}}}}}};
    };
    // A null filter leaves "where" out altogether, which is how the "not pinned" case is built.
    const auto membersQuery = [](const json& where) {
        json query = {{"from", {{{"collectionId", "members"}, {"allDescendants", true}}}}};
        if (!where.is_null()) {
            query["where"] = where;
        }
        return json{{"structuredQuery", query}};
    };
    // The memberships above have no isApproved field, and a missing field does not equal false.
    // Joined with the uid filter it matches nothing: the query is allowed, yet returns 0
    // documents.
    const json notApproved = {
        {"fieldFilter",
         {{"field", {{"fieldPath", "isApproved"}}}, {"op", "EQUAL"}, {"value", {{"booleanValue", false}}}}}};
    struct Case {
        const char* name;
        json body;
        int status;
        std::size_t documents;
    } cases[] = {
        {"pinned to the caller", membersQuery(uidFilter("EQUAL", alice.uid)), 200, 2},
        {"pinned to the caller among other filters",
         membersQuery({{"compositeFilter",
                        {{"op", "AND"}, {"filters", {notApproved, uidFilter("EQUAL", alice.uid)}}}}}),
         200, 0},
        {"not pinned", membersQuery(nullptr), 403, 0},
        {"pinned to another user", membersQuery(uidFilter("EQUAL", bob.uid)), 403, 0},
        {"the caller's id under another operator", membersQuery(uidFilter("NOT_EQUAL", alice.uid)), 403, 0},
    };
    // The parent is the whole database, so only the filter can open the query. Mentioning the
    // caller's uid is not enough: under NOT_EQUAL it would select the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = backend.post(kRoot + ":runQuery", c.body, alice.auth);
        EXPECT_EQ(reply.status, c.status) << reply.raw;
        if (c.status == 200) {
            // Items are counted by their "document" key, because an empty answer still holds one
            // item with just the read time and size() would give 1 instead of 0.
            std::size_t documents = 0;
            for (const auto& item : reply.body) {
                documents += item.contains("document") ? 1 : 0;
            }
            EXPECT_EQ(documents, c.documents);
        }
    }
    const json otherGroup = {{"structuredQuery",
                              {{"from", {{{"collectionId", "bundles"}, {"allDescendants", true}}}},
                               {"where", uidFilter("EQUAL", alice.uid)}}}};
    EXPECT_EQ(backend.post(kRoot + ":runQuery", otherGroup, alice.auth).status, 403)
        << "only the members group opens to a pinned uid";
}

} // namespace QV_UNIT_ID
} // namespace
