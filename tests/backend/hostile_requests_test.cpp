/*
 * Sends a backend malformed, oversized and deeply nested requests over HTTP and checks that it
 * refuses them and still serves. The fixture signs up two users and stores a document of Bob's,
 * which then doubles as the health probe: it is read again over a new connection after a refusal.
 * Further tests check that SQL text in a document id is stored as plain text, and that raw sockets
 * which never finish a request do not hold up a normal one.
 */
#include "backend_client.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using nlohmann::json;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

const std::string kDocuments =
    "/firestore.googleapis.com/v1/projects/quorvantis-app/databases/(default)/documents";
// The resource name as the server writes it in a reply's "name" field: the same path as in
// kDocuments, without the service and version prefix.
const std::string kName = "projects/quorvantis-app/databases/(default)/documents";
// Deep enough to test recursion rather than size: nestedArrays makes 200,000 bytes of it, and
// nestedMaps about 3 MB, since a level there costs 27 opening and 3 closing characters.
constexpr int kLevels = 100'000;

std::string nestedArrays(int levels) {
    // The count-and-character constructor needs parentheses, as braces would make a two-character
    // string. Three levels give [[[]]].
    return std::string(levels, '[') + std::string(levels, ']');
}

// A value of `levels` maps, each inside the last.
std::string nestedMaps(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        // Opens three objects per level, which the three braces of the closing loop match. The
        // text parses as JSON, so a refusal has to come from its depth and not from a syntax
        // error.
        text += R"({"mapValue":{"fields":{"m":)";
    }
    text += R"({"nullValue":null})";
    for (int i = 0; i < levels; ++i) {
        text += "}}}";
    }
    return text;
}

class HostileRequestsTest : public ::testing::Test {
protected:
    struct User {
        std::string email;
        std::string uid;
        httplib::Headers auth;
    };

    // Declaration order matters here: the users are signed up through backend, and bobsSecret is
    // built from bob.uid, so backend must stay first and bobsSecret last.
    BackendClient backend;
    User alice = signedUp("alice@example.org");
    User bob = signedUp("bob@example.org");
    std::string bobsSecret = kDocuments + "/users/" + bob.uid + "/notes/secret";

    void SetUp() override {
        // Written in SetUp rather than in a member initialiser, because a failed ASSERT here makes
        // GoogleTest skip the test body.
        const json fields = {{"fields", {{"v", {{"stringValue", "bob's"}}}}}};
        const auto written =
            backend.client->Patch(bobsSecret.c_str(), bob.auth, fields.dump(), "application/json");
        ASSERT_TRUE(written);
        ASSERT_EQ(written->status, 200);
    }

    User signedUp(const std::string& email) {
        const json session = backend.signUp(email);
        return {email, session["localId"], BackendClient::bearer(session["idToken"])};
    }
    // Appends rest as it stands, so a case can put raw bytes, quotes or percent escapes into the
    // path.
    std::string own(const std::string& rest) const { return kDocuments + "/users/" + alice.uid + "/" + rest; }

    // The server still answers at once: a fresh connection, and a deadline far above a normal answer's time.
    void expectServing() {
        // A separate client, so that whatever a refused request did to the connection of
        // backend.client cannot affect the probe.
        httplib::Client probe("127.0.0.1", backend.port);
        probe.set_connection_timeout(5, 0);
        probe.set_read_timeout(5, 0);
        const auto answer = probe.Get(bobsSecret.c_str(), bob.auth);
        // A failed ASSERT returns from this helper alone; the calling test carries on with its
        // next statement.
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
    }
};

// Runs a table of bad requests one after another against the same server, then checks that neither
// Bob's document nor Alice's account was changed by them.
TEST_F(HostileRequestsTest, EachIsRefusedWithA4xxAndTheServerGoesOn) {
    // What is checked is the answer, not its speed: a 20 MiB body read on a busy machine takes its time.
    backend.client->set_read_timeout(120, 0);
    // One byte more than the 1500 that the case using it names as the limit for an id.
    const std::string tooLong(1501, 'a');
    // The default content type lets a case end at its body; the form and XML cases name their own.
    // Strings holding a NUL are built with an explicit length, such as 16 for "nul", the NUL and
    // "@example.org", because the plain constructor would stop after three characters.
    const struct Case {
        const char* name;
        const char* method;
        std::string path;
        httplib::Headers headers;
        std::string body;
        std::string contentType = "application/json";
    } cases[] = {
        {"truncated JSON at sign-up",
         "POST",
         BackendClient::accounts("signUp"),
         {},
         R"({"email":"x@example.org","pass)"},
        {"truncated JSON in a commit", "POST", kDocuments + ":commit", alice.auth,
         R"({"writes":[{"update":)"},
        {"a 20 MiB document", "PATCH", own("notes/big"), alice.auth,
         json({{"fields", {{"v", {{"stringValue", std::string(20 << 20, 'x')}}}}}}).dump()},
        {"a 20 MiB password at sign-in",
         "POST",
         BackendClient::accounts("signInWithPassword"),
         {},
         json({{"email", alice.email}, {"password", std::string(20 << 20, 'x')}}).dump()},
        {"a 20 MiB password at sign-up",
         "POST",
         BackendClient::accounts("signUp"),
         {},
         json({{"email", "big@example.org"}, {"password", std::string(20 << 20, 'x')}}).dump()},
        {"invalid UTF-8 in an id", "GET", own("notes/\xFF\xFE"), alice.auth, {}},
        {"invalid UTF-8 in the database name",
         "GET",
         "/firestore.googleapis.com/v1/projects/\xFF/databases/x",
         alice.auth,
         {}},
        {"invalid UTF-8 in a JSON body",
         "POST",
         BackendClient::accounts("signUp"),
         {},
         "{\"email\":\"\xFF@example.org\",\"password\":\"secret-123\"}"},
        {"../ to another user's document",
         "GET",
         kDocuments + "/users/" + alice.uid + "/../" + bob.uid + "/notes/secret",
         alice.auth,
         {}},
        {"%2F..%2F to another user's document",
         "GET",
         kDocuments + "/users/" + alice.uid + "%2F..%2F" + bob.uid + "/notes/secret",
         alice.auth,
         {}},
        {"%2F writing another user's document", "PATCH",
         kDocuments + "/users/" + bob.uid + "%2Fnotes%2Fsecret", alice.auth, R"({"fields":{}})"},
        {"NUL in an id", "GET", own("notes/a%00b"), alice.auth, {}},
        {"NUL in an id written", "PATCH", own("notes/a%00b"), alice.auth, R"({"fields":{}})"},
        {"NUL in an e-mail",
         "POST",
         BackendClient::accounts("signUp"),
         {},
         json({{"email", std::string("nul\0@example.org", 16)}, {"password", "secret-123"}}).dump()},
        {"an id past 1500 bytes", "GET", own("notes/" + tooLong), alice.auth, {}},
        {"a path past the URI limit", "GET", own("notes/" + std::string(10'000, 'a')), alice.auth, {}},
        {"SQL in an id", "GET", own("notes/x' OR '1'='1"), alice.auth, {}},
        {"SQL in an id with a comment", "GET", own("notes/x'; DROP TABLE documents; --"), alice.auth, {}},
        {"SQL in an e-mail",
         "POST",
         BackendClient::accounts("signInWithPassword"),
         {},
         json({{"email", "' OR '1'='1' --@example.org"}, {"password", "' OR '1'='1"}}).dump()},
        {"a form instead of JSON",
         "POST",
         BackendClient::accounts("signUp"),
         {},
         "email=form%40example.org&password=secret-123",
         "application/x-www-form-urlencoded"},
        {"XML instead of JSON", "POST", kDocuments + ":commit", alice.auth, "<writes/>", "text/xml"},
        {"a 1 MiB header", "GET", own("notes/any"), {{"X-Padding", std::string(1 << 20, 'p')}}, {}},
        {"commit writes nested 100,000 levels",
         "POST",
         kDocuments + ":commit",
         {},
         R"({"writes":)" + nestedArrays(kLevels) + "}"},
        {"a query nested 100,000 levels",
         "POST",
         kDocuments + "/users/" + alice.uid + ":runQuery",
         {},
         R"({"structuredQuery":{"where":)" + nestedArrays(kLevels) + "}}"},
        {"a count nested 100,000 levels",
         "POST",
         kDocuments + "/users/" + alice.uid + ":runAggregationQuery",
         {},
         R"({"structuredAggregationQuery":)" + nestedArrays(kLevels) + "}"},
        {"action-code settings nested 100,000 levels",
         "POST",
         BackendClient::accounts("sendOobCode"),
         {},
         R"({"requestType":"PASSWORD_RESET","email":")" + alice.email + R"(","continueUrl":)" +
             nestedArrays(kLevels) + "}"},
        {"one's own document with 100,000 nested maps", "PATCH", own("notes/deep"), alice.auth,
         R"({"fields":{"m":)" + nestedMaps(kLevels) + "}}"},
        {"a service call nested 100,000 levels",
         "POST",
         "/auth/login",
         {},
         R"({"email":)" + nestedArrays(kLevels) + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string method = c.method;
        // Whatever is neither GET nor PATCH goes out as POST, so a new method in the table needs
        // its own branch. GET drops the body and the content type.
        httplib::Result result =
            method == "GET" ? backend.client->Get(c.path.c_str(), c.headers)
            : method == "PATCH"
                ? backend.client->Patch(c.path.c_str(), c.headers, c.body, c.contentType.c_str())
                : backend.client->Post(c.path.c_str(), c.headers, c.body, c.contentType.c_str());
        // A dropped connection or a timeout fails here: a refusal has to arrive as an HTTP answer.
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_GE(result->status, 400) << result->body.substr(0, 300);
        EXPECT_LT(result->status, 500) << result->body.substr(0, 300);
        // Probing inside the loop ties a server that died or hung to the case that caused it.
        expectServing();
    }

    // The plain path gives 403, the baseline for the cases that reach for the same document
    // through ../ and %2F.
    const auto theirs = backend.client->Get(bobsSecret.c_str(), alice.auth);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->status, 403);
    // The %2F write carried empty fields, so had it reached this document, the value would be
    // gone.
    const auto kept = backend.client->Get(bobsSecret.c_str(), bob.auth);
    ASSERT_TRUE(kept);
    EXPECT_EQ(json::parse(kept->body)["fields"], json({{"v", {{"stringValue", "bob's"}}}}));
    // Some cases named Alice's address, with a huge password or in a reset request; her own
    // password must still work.
    EXPECT_EQ(backend
                  .post(BackendClient::accounts("signInWithPassword"),
                        {{"email", alice.email}, {"password", "secret-123"}})
                  .status,
              200);
}

// The id is legal despite its quote, semicolon and spaces, so it must be accepted and come back
// unchanged.
TEST_F(HostileRequestsTest, SqlInAnIdIsStoredAsTextAndTouchesNothingElse) {
    const std::string id = "x'; DELETE FROM documents; --";
    const json fields = {{"fields", {{"v", {{"stringValue", "kept"}}}}}};
    const auto written =
        backend.client->Patch(own("notes/" + id).c_str(), alice.auth, fields.dump(), "application/json");
    ASSERT_TRUE(written);
    ASSERT_EQ(written->status, 200) << written->body;
    // The reply names the document with the id unescaped, which shows that the path was decoded
    // back to the same text.
    EXPECT_EQ(json::parse(written->body)["name"], kName + "/users/" + alice.uid + "/notes/" + id);
    const auto read = backend.client->Get(own("notes/" + id).c_str(), alice.auth);
    ASSERT_TRUE(read);
    EXPECT_EQ(json::parse(read->body)["fields"], fields["fields"]);
    // The probe reads Bob's document, which would be missing if the DELETE in the id had been run.
    expectServing();
}

// A bare connection to the server, which sends only what the test gives it.
class RawConnection {
public:
    // Reports failure through connected() instead of throwing, so the test can assert on it.
    explicit RawConnection(int port) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_socket); }
    // A copy would hold the same descriptor, and both destructors would close it.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    // Fails once the server has given up on the connection, which is what it should do.
    void send(const std::string& bytes) { ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

private:
    int m_socket = -1;
    bool m_connected = false;
};

// Occupies the server with unfinished and silent connections, then expects ordinary reads to
// succeed within the probe's five-second timeouts.
TEST_F(HostileRequestsTest, SlowAndIdleConnectionsDoNotStallANormalRequest) {
    // A hundred clients sending their header a byte at a time (more than httplib's own pool has workers),
    // and eight that say nothing at all, as idle keep-alive connections do.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // Held by pointer because RawConnection can be neither copied nor moved, which a growing
    // vector would require.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<RawConnection>(backend.port));
        ASSERT_TRUE(slow.back()->connected());
        // No blank line ends the header, so the request stays incomplete and later bytes merely
        // lengthen the X-Slow value.
        slow.back()->send("POST /auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<RawConnection>(backend.port));
        ASSERT_TRUE(idle.back()->connected());
    }
    // Atomic because the test thread writes it while the trickle thread reads it. The slow list
    // needs no lock, as it no longer changes once the thread runs.
    std::atomic<bool> stop = false;
    std::thread trickle([&] {
        while (!stop) {
            for (const auto& connection : slow) {
                // MSG_NOSIGNAL in send turns a connection closed by the server into an ignored
                // error; otherwise SIGPIPE could end the whole test process.
                connection->send("x");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    expectServing();
    expectServing();
    // Must come before the join, or the join would wait forever. A failed probe still reaches this
    // point, and it has to: destroying a thread that was not joined terminates the program.
    stop = true;
    trickle.join();
}

} // namespace QV_UNIT_ID
} // namespace
