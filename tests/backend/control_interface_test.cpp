#include "backend_client.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

TEST(ControlInterface, InjectedFaultsHitTheirPathForTheNextRequestsOnly) {
    BackendClient backend;
    backend.post("/control/users", {{"email", "f@example.org"}, {"password", "pass-1234"}});
    const nlohmann::json login = {{"email", "f@example.org"}, {"password", "pass-1234"}};

    ASSERT_EQ(
        backend.post("/control/faults", {{"path", "/auth/login"}, {"status", 500}, {"count", 2}}).status,
        201);
    // A call to another path is answered normally and uses up neither of the two faults, since
    // both logins after it still fail.
    EXPECT_EQ(backend.post("/auth/verify", {{"token", "x"}}).status, 401);
    EXPECT_EQ(backend.post("/auth/login", login).status, 500);
    EXPECT_EQ(backend.post("/auth/login", login).status, 500);
    // The count of 2 is spent, so the same login now succeeds.
    EXPECT_EQ(backend.post("/auth/login", login).status, 200);

    backend.post("/control/faults", {{"path", "/auth/login"}, {"malformed", true}});
    const auto malformed = backend.post("/auth/login", login);
    EXPECT_EQ(malformed.status, 200);
    // The status is a normal 200 and just the body is broken, which the client wrapper reports as
    // a discarded JSON value.
    EXPECT_TRUE(malformed.body.is_discarded());

    backend.post("/control/faults", {{"path", "/auth/login"}, {"delayMs", 300}});
    // steady_clock cannot jump backwards, so the measured delay does not depend on changes to the
    // system time.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(backend.post("/auth/login", login).status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));

    backend.post("/control/faults", {{"path", "/auth/login"}, {"drop", true}});
    const auto dropped = backend.client->Post("/auth/login", login.dump(), "application/json");
    // A dropped connection can reach the client as no result at all or as a cut-off body, so
    // either outcome passes.
    EXPECT_TRUE(!dropped || dropped->body.size() < 64);
    // The drop was set without a count and hit one request, so this login goes through.
    EXPECT_EQ(backend.post("/auth/login", login).status, 200);

    // The control routes themselves cannot be given faults.
    EXPECT_EQ(backend.post("/control/faults", {{"path", "/control/users"}, {"status", 500}}).status, 400);
}

TEST(ControlInterface, AFaultCanCarryItsOwnBodyAndType) {
    BackendClient backend;
    backend.post("/control/faults", {{"path", "/auth/login"},
                                     {"status", 502},
                                     {"body", "<html><body>Bad gateway</body></html>"},
                                     {"contentType", "text/html"}});
    const auto html = backend.client->Post("/auth/login", "{}", "application/json");
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 502);
    EXPECT_EQ(html->body, "<html><body>Bad gateway</body></html>");
    EXPECT_EQ(html->get_header_value("Content-Type"), "text/html");

    // No content type is given this time; the body must still arrive unchanged and parse as JSON.
    backend.post("/control/faults",
                 {{"path", "/account/delete"}, {"status", 409}, {"body", R"({"error":"other"})"}});
    const auto conflict = backend.post("/account/delete", nlohmann::json::object());
    EXPECT_EQ(conflict.status, 409);
    EXPECT_EQ(conflict.body, nlohmann::json({{"error", "other"}}));
}

TEST(ControlInterface, TheRequestLogKeepsHeadersAndBodiesOfServiceCallsOnly) {
    BackendClient backend;
    backend.post("/auth/verify", {{"token", "abc"}}, {{"X-App-Platform", "linux"}});
    // Made so that the last check has a control call to look for and can show that it was not
    // logged.
    backend.get("/control/outbox/email");
    const auto received = backend.server->requests().to("/auth/verify");
    // The entry is read by index below, so an empty log has to stop the test here.
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].header("X-App-Platform"), "linux");
    EXPECT_FALSE(received[0].hasHeader("Authorization"));
    EXPECT_EQ(nlohmann::json::parse(received[0].body), nlohmann::json({{"token", "abc"}}));
    EXPECT_TRUE(backend.server->requests().to("/control/outbox/email").empty());
}

TEST(ControlInterface, DocumentsArePlacedWhereNoClientMayWrite) {
    BackendClient backend;
    // Documents are written through the short control path but read back under the path of the
    // Firestore REST API, as a client would read them.
    const std::string faq =
        "/firestore.googleapis.com/v1/projects/quorvantis-app/databases/(default)/documents/faq";
    const nlohmann::json first = {{"fields",
                                   {{"statut", {{"stringValue", "publie"}}},
                                    {"ordre", {{"integerValue", "2"}}},
                                    {"question_fr", {{"stringValue", "Pourquoi ?"}}}}}};
    const auto written = backend.put("/control/documents/faq/q1", first);
    ASSERT_EQ(written.status, 200) << written.raw;
    EXPECT_EQ(written.body["name"], "projects/quorvantis-app/databases/(default)/documents/faq/q1");
    EXPECT_EQ(written.body["fields"], first["fields"]);
    EXPECT_FALSE(written.body.value("updateTime", std::string()).empty());

    // A second write replaces the whole document, as a set without merge does.
    const nlohmann::json second = {{"fields", {{"ordre", {{"doubleValue", 1.5}}}}}};
    // This document holds ordre alone, so comparing all its fields below also shows that statut
    // and question_fr are gone.
    ASSERT_EQ(backend.put("/control/documents/faq/q1", second).status, 200);
    const auto read = backend.client->Get((faq + "/q1").c_str());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->status, 200) << read->body;
    EXPECT_EQ(nlohmann::json::parse(read->body)["fields"], second["fields"]);

    // The bad paths carry a valid body and the bad bodies a valid path, so each row has a single
    // reason to be refused.
    const struct Case {
        const char* name;
        std::string path;
        nlohmann::json body;
        int status;
    } refused[] = {
        {"a collection", "/control/documents/faq", first, 400},
        {"an empty segment", "/control/documents/faq//q2", first, 400},
        {"a dot segment", "/control/documents/faq/..", first, 400},
        {"fields that are no map", "/control/documents/faq/q2", {{"fields", "x"}}, 400},
        {"a value of no kind", "/control/documents/faq/q2", {{"fields", {{"a", {{"madeUpValue", 1}}}}}}, 400},
        {"a body that is no object", "/control/documents/faq/q2", nlohmann::json::array(), 400},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backend.put(c.path, c.body).status, c.status);
    }
    // None of the refused writes may have created q2, not even in part.
    const auto missing = backend.client->Get((faq + "/q2").c_str());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(ControlInterface, TheRequestLogHoldsNoSecretAndStaysBounded) {
    using quorvantis::backend::RequestLog;
    BackendClient backend;
    // The nested password is a number on purpose: it is expected to be masked like a string, by
    // the fingerprint of its text "7".
    backend.post("/auth/login",
                 {{"email", "a@example.org"}, {"password", "pass-1234"}, {"nested", {{"password", 7}}}},
                 BackendClient::bearer("the-id-token"));
    // A form body gives the log no JSON fields to pick out, so its whole text is expected as one
    // fingerprint.
    backend.client->Post("/auth/login", "email=a@example.org&password=pass-1234",
                         "application/x-www-form-urlencoded");
    const auto logins = backend.server->requests().to("/auth/login");
    ASSERT_EQ(logins.size(), 2U);
    // The e-mail address stays readable; the passwords are replaced at both levels of the object.
    EXPECT_EQ(nlohmann::json::parse(logins[0].body),
              nlohmann::json({{"email", "a@example.org"},
                              {"password", RequestLog::fingerprint("pass-1234")},
                              {"nested", {{"password", RequestLog::fingerprint("7")}}}}));
    EXPECT_EQ(logins[0].header("Authorization"), RequestLog::fingerprint("Bearer the-id-token"));
    EXPECT_EQ(logins[1].body, RequestLog::fingerprint("email=a@example.org&password=pass-1234"));
    for (const auto& entry : logins) {
        EXPECT_EQ(entry.body.find("pass-1234"), std::string::npos);
    }

    // 256 << 10 is 262,144 bytes. It has to be larger than kMaxBodyBytes, or the size check below
    // could not show that bodies are cut.
    const std::string large(256 << 10, 'x');
    // Fifty requests more than the log holds, which must push out the oldest entries instead of
    // growing the log.
    for (std::size_t i = 0; i < RequestLog::kMaxEntries + 50; ++i) {
        backend.client->Post("/support/report", large, "text/plain");
    }
    const auto reports = backend.server->requests().to("/support/report");
    EXPECT_EQ(reports.size(), RequestLog::kMaxEntries);
    for (const auto& entry : reports) {
        EXPECT_EQ(entry.body.size(), RequestLog::kMaxBodyBytes);
    }
    // The logins came before the flood, so they are the first to be dropped.
    EXPECT_TRUE(backend.server->requests().to("/auth/login").empty());
}

TEST(ControlInterface, AbsentUnlessAskedFor) {
    // false starts the server without its control interface; routes that work in the tests above
    // must then answer 404.
    BackendClient backend(false);
    EXPECT_EQ(backend.get("/control/outbox/email").status, 404);
    EXPECT_EQ(backend.put("/control/documents/faq/q1", {{"fields", nlohmann::json::object()}}).status, 404);
    EXPECT_EQ(backend.post("/control/users", {{"email", "a@example.org"}, {"password", "x"}}).status, 404);
    // Without the control interface nothing reads the request log, so nothing fills it.
    backend.post("/auth/verify", {{"token", "abc"}});
    EXPECT_TRUE(backend.server->requests().to("/auth/verify").empty());
}

TEST(ControlInterface, StateAndSigningKeyOutliveARestartInTheDataFolder) {
    // The random suffix keeps runs from sharing a folder and finding each other's state.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qv-backend-" + quorvantis::backend::TokenSigner::randomHex(6));
    std::string idToken;
    {
        // The inner scope destroys this server before the next one opens the folder, which makes
        // it a restart and not two servers at once.
        BackendClient first(true, dir);
        idToken = first.signUp("persist@example.org")["idToken"];
        ASSERT_FALSE(idToken.empty());
    }
    {
        BackendClient second(true, dir);
        // The token was signed by the first server, so it verifies only if the second one loaded
        // the same signing key.
        EXPECT_EQ(second.post("/auth/verify", {{"token", idToken}}).status, 200);
        // Signing in shows that the account and its password were kept as well; the password has
        // to match the one that signUp sets.
        EXPECT_EQ(second
                      .post(BackendClient::accounts("signInWithPassword"),
                            {{"email", "persist@example.org"}, {"password", "secret-123"}})
                      .status,
                  200);
    }
    // Runs after the second server is gone, so the folder is no longer in use when it is removed.
    std::filesystem::remove_all(dir);
}

} // namespace QV_UNIT_ID
} // namespace
