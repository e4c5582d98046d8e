/*
 * Puts one backend under parallel load and checks that what it acknowledged is really stored. Each
 * worker thread signs in, looks itself up, writes a document and reads it back, and with more than
 * one client also tries a neighbour's tree, until time is up or a fault is noted. While the
 * threads run, a worker's lists are touched by its own thread alone; the test reads them after
 * joining. It then fetches every acknowledged document again and counts each tree, so both lost
 * and stray writes show.
 */
#include "backend_client.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using nlohmann::json;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

const std::string kDocuments =
    "/firestore.googleapis.com/v1/projects/quorvantis-app/databases/(default)/documents";
// Each level runs this long, however many requests fit in it on the machine at hand.
constexpr auto kRunTime = std::chrono::seconds(2);

struct Account {
    std::string email;
    std::string uid;
};

struct Write {
    std::string path;
    std::string value;
};

// One client's share of the load: its own connection, its own account, and what the store acknowledged.
struct Worker {
    Account account;
    // Stays empty when there is a single client, and step then leaves out the checks on another
    // user's tree.
    std::string neighbourUid;
    std::vector<Write> acknowledged;
    // Threads note failures here as text, and the test turns them into assertions after the join.
    // One entry is enough to end run.
    std::vector<std::string> faults;

    void run(int port, std::chrono::steady_clock::time_point until) {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_connection_timeout(10, 0);
        client.set_read_timeout(10, 0);
        int round = 0;
        // The body runs before the clock is looked at, so even a slow machine completes at least
        // one step per worker.
        do {
            step(client, round++);
        } while (faults.empty() && std::chrono::steady_clock::now() < until);
    }

    void step(httplib::Client& client, int round) {
        const auto signIn =
            post(client, BackendClient::accounts("signInWithPassword"),
                 {{"email", account.email}, {"password", "secret-123"}, {"returnSecureToken", true}});
        if (!expect("sign-in", signIn, 200)) {
            return;
        }
        const auto token = json::parse(signIn->body)["idToken"].get<std::string>();
        const auto lookup = post(client, BackendClient::accounts("lookup"), {{"idToken", token}});
        // expect comes first, so a missing or refused answer is never parsed.
        if (!expect("lookup", lookup, 200) ||
            json::parse(lookup->body)["users"][0]["localId"] != account.uid) {
            faults.push_back("lookup named another account");
            return;
        }
        // The round number makes each path new: round 3 writes load/r3 with the value "<uid>#3".
        // The final count relies on no document being written twice.
        const std::string path = kDocuments + "/users/" + account.uid + "/load/r" + std::to_string(round);
        const std::string value = account.uid + "#" + std::to_string(round);
        const json fields = {{"fields", {{"value", {{"stringValue", value}}}}}};
        const auto written =
            client.Patch(path.c_str(), BackendClient::bearer(token), fields.dump(), "application/json");
        if (!expect("write", written, 200)) {
            return;
        }
        // Noted as soon as the write is answered with 200 and before the read, so the final check
        // covers it even if that read fails.
        acknowledged.push_back({path, value});
        const auto read = client.Get(path.c_str(), BackendClient::bearer(token));
        if (!expect("read", read, 200) || valueOf(read->body) != value) {
            faults.push_back("a read gave another value than the write before it");
            return;
        }
        if (!neighbourUid.empty()) {
            // The neighbour may not have written r0 yet. The answer has to be 403 either way.
            const std::string theirs = kDocuments + "/users/" + neighbourUid + "/load/r0";
            expect("another user's read", client.Get(theirs.c_str(), BackendClient::bearer(token)), 403);
            expect(
                "another user's write",
                client.Patch(theirs.c_str(), BackendClient::bearer(token), fields.dump(), "application/json"),
                403);
        }
    }

    static httplib::Result post(httplib::Client& client, const std::string& path, const json& body) {
        return client.Post(path.c_str(), body.dump(), "application/json");
    }
    static std::string valueOf(const std::string& document) {
        // Parsing without exceptions turns a malformed body into a value that is no object, which
        // gives the empty string instead of ending the thread.
        const auto parsed = json::parse(document, nullptr, false);
        return parsed.is_object() ? parsed["fields"]["value"].value("stringValue", "") : std::string();
    }
    // Returns whether the answer came with the wanted status, and otherwise notes a fault with the
    // status and up to 200 bytes of the body, or the connection error.
    bool expect(const char* what, const httplib::Result& result, int status) {
        if (result && result->status == status) {
            return true;
        }
        faults.push_back(std::string(what) + ": " +
                         (result ? std::to_string(result->status) + " " + result->body.substr(0, 200)
                                 : "no answer (" + httplib::to_string(result.error()) + ")"));
        return false;
    }
};

class BackendLoadTest : public ::testing::TestWithParam<int> {};

TEST_P(BackendLoadTest, EveryAcknowledgedWriteReadsBackAndNoUserReachesAnothersTree) {
    const int concurrency = GetParam();
    BackendClient backend;
    // Sized once and not grown afterwards, so the references the threads hold stay valid.
    std::vector<Worker> workers(concurrency);
    for (int i = 0; i < concurrency; ++i) {
        const std::string email = "load" + std::to_string(i) + "@example.org";
        workers[i].account = {email, backend.signUp(email)["localId"]};
    }
    for (int i = 0; i < concurrency && concurrency > 1; ++i) {
        // The neighbours form a ring: of 16 workers, the one at index 15 gets the uid of index 0.
        workers[i].neighbourUid = workers[(i + 1) % concurrency].account.uid;
    }

    // Taken once, after all sign-ups, so every worker has the same deadline.
    const auto until = std::chrono::steady_clock::now() + kRunTime;
    std::vector<std::thread> threads;
    for (Worker& worker : workers) {
        threads.emplace_back([&worker, &backend, until] { worker.run(backend.port, until); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    std::size_t writes = 0;
    for (const Worker& worker : workers) {
        SCOPED_TRACE(worker.account.email);
        EXPECT_TRUE(worker.faults.empty()) << ::testing::PrintToString(worker.faults);
        ASSERT_FALSE(worker.acknowledged.empty());
        const auto session = backend.post(BackendClient::accounts("signInWithPassword"),
                                          {{"email", worker.account.email}, {"password", "secret-123"}});
        const auto auth = BackendClient::bearer(session.body["idToken"]);
        for (const Write& write : worker.acknowledged) {
            const auto read = backend.client->Get(write.path.c_str(), auth);
            ASSERT_TRUE(read);
            ASSERT_EQ(read->status, 200) << write.path;
            EXPECT_EQ(Worker::valueOf(read->body), write.value) << write.path;
        }
        // Nothing but the worker's own writes landed in its tree.
        const auto count = backend.post(kDocuments + "/users/" + worker.account.uid + ":runAggregationQuery",
                                        {{"structuredAggregationQuery",
                                          {{"structuredQuery", {{"from", {{{"collectionId", "load"}}}}}},
                                           {"aggregations", {{{"alias", "n"}, {"count", json::object()}}}}}}},
                                        auth);
        ASSERT_EQ(count.status, 200) << count.raw;
        // Firestore's JSON carries integers as strings, hence to_string. A worker that got through
        // rounds 0 to 41 must have exactly 42 documents.
        EXPECT_EQ(count.body[0]["result"]["aggregateFields"]["n"]["integerValue"],
                  std::to_string(worker.acknowledged.size()));
        writes += worker.acknowledged.size();
    }
    RecordProperty("acknowledgedWrites", static_cast<int>(writes));
}

// The level goes into the test's name, as in clients16.
INSTANTIATE_TEST_SUITE_P(Concurrency, BackendLoadTest, ::testing::Values(1, 16, 64),
                         [](const auto& info) { return "clients" + std::to_string(info.param); });

} // namespace QV_UNIT_ID
} // namespace
