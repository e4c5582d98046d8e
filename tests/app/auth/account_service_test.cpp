#include "account_service.h"
#include "auth_backend_fixture.h"
#include "hosted/current_id_token.h"

#include <memory>

namespace auth = quorvantis::auth;
using auth::AccountDeletionResult;
using auth::AccountDeletionStatus;
using auth::AccountService;
using quorvantis::testing::FixedAppCheckToken;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

class AccountServiceTest : public quorvantis::testing::AuthBackendFixture {
protected:
    // Filled by the service's log callback and shared by every service a test builds, so a test
    // that runs several deletions has to clear it between them.
    QStringList console;

    // The callbacks capture the fixture, so the service must not outlive it. Callers use the
    // returned pointer as a temporary, which lives until runTask has finished the whole
    // expression.
    std::unique_ptr<AccountService> serviceAt(const QString& serviceOrigin) {
        return std::make_unique<AccountService>(
            serviceOrigin, [this] { return quorvantis::framework::currentIdToken(auth); }, backendAccess,
            [this](const QString& line) { console.append(line); });
    }
    // The email must be new and the user has no phone, so the login answers directly with a custom
    // token instead of a second-factor challenge.
    std::string signIn(const std::string& email) {
        const std::string uid = createUser(email, "pass-1234");
        const auto reply = backend.post("/auth/login", {{"email", email}, {"password", "pass-1234"}});
        runTask(
            auth.signInWithCustomToken(QString::fromStdString(reply.body["customToken"].get<std::string>())));
        return uid;
    }
    // Probes with a password login, so it only works for users created with the password signIn
    // uses; any status but 200 counts as gone.
    bool accountExists(const std::string& email) {
        return backend.post("/auth/login", {{"email", email}, {"password", "pass-1234"}}).status == 200;
    }
};

TEST_F(AccountServiceTest, AcceptedDeletionSendsTheTokenWithoutABody) {
    signIn("una@example.org");
    // Read before the deletion, since the account the token belongs to is gone afterwards.
    const QString idToken = runTask(auth.idToken());
    const AccountDeletionResult result = runTask(serviceAt(origin)->deleteAccount());
    EXPECT_EQ(result, (AccountDeletionResult{AccountDeletionStatus::deleted, {}}));
    EXPECT_FALSE(accountExists("una@example.org"));
    const auto received = backend.server->requests().to("/account/delete");
    // Stops the test here unless there is exactly one request, because the checks below index the
    // first entry.
    ASSERT_EQ(received.size(), 1U);
    EXPECT_TRUE(received[0].body.empty());
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    // The log keeps a fingerprint of this header, so the expected value goes through the same
    // function, "Bearer " prefix included.
    EXPECT_EQ(received[0].header("Authorization"),
              quorvantis::backend::RequestLog::fingerprint("Bearer " + idToken.toStdString()));
    EXPECT_EQ(received[0].header("X-Firebase-AppCheck"), FixedAppCheckToken::kToken);
    EXPECT_TRUE(console.isEmpty());
}

TEST_F(AccountServiceTest, NobodySignedInFailsWithoutARequest) {
    EXPECT_EQ(runTask(serviceAt(origin)->deleteAccount()).status, AccountDeletionStatus::failed);
    // The failed status alone could also come from a refused request; the empty log shows that
    // none was sent.
    EXPECT_TRUE(backend.server->requests().to("/account/delete").empty());
}

TEST_F(AccountServiceTest, WorkspaceOwnersAreRefusedWithTheBlockingWorkspaces) {
    const std::string uid = signIn("vic@example.org");
    // Only this uid owns workspaces, so the refusal also shows that the backend matched the token
    // to the right user.
    backend.server->accounts().setOwnedSharedWorkspaces([uid](const std::string& asked) {
        return asked == uid ? std::vector<std::string>{"ws-alpha", "ws-beta"} : std::vector<std::string>{};
    });
    const AccountDeletionResult result = runTask(serviceAt(origin)->deleteAccount());
    EXPECT_EQ(result,
              (AccountDeletionResult{AccountDeletionStatus::workspaceOwner, {"ws-alpha", "ws-beta"}}));
    EXPECT_TRUE(accountExists("vic@example.org"));
}

TEST_F(AccountServiceTest, EveryOtherAnswerIsAFailureWithItsConsoleLine) {
    signIn("wes@example.org");
    const struct Case {
        const char* name;
        nlohmann::json fault; // without a path: the service is unreachable instead
        AccountDeletionResult expected;
        // An empty line means the console must stay empty: an owner refusal is an expected answer,
        // even without ids.
        QString line;
    } cases[] = {
        {"owner refusal without workspace ids",
         {{"status", 409}, {"body", R"({"error":"workspace_owner_with_members"})"}},
         {AccountDeletionStatus::workspaceOwner, {}},
         {}},
        {"409 with another error",
         {{"status", 409}, {"body", R"({"error":"deletion_locked","workspaceIds":["x"]})"}},
         {AccountDeletionStatus::failed, {}},
         "[ACCOUNT] Suppression refusée : statut 409"},
        {"server error",
         {{"status", 500}},
         {AccountDeletionStatus::failed, {}},
         "[ACCOUNT] Suppression refusée : statut 500"},
        {"409 that is not JSON",
         {{"status", 409}, {"body", "<html>conflict</html>"}, {"contentType", "text/html"}},
         {AccountDeletionStatus::failed, {}},
         "[ACCOUNT] Suppression impossible : quorvantis::framework::FormatError"},
        {"workspace ids that are no list",
         {{"status", 409}, {"body", R"({"error":"workspace_owner_with_members","workspaceIds":"ws-1"})"}},
         {AccountDeletionStatus::failed, {}},
         "[ACCOUNT] Suppression impossible : quorvantis::framework::FormatError"},
        {"service unreachable",
         nlohmann::json::object(),
         {AccountDeletionStatus::failed, {}},
         "[ACCOUNT] Suppression impossible : quorvantis::framework::HttpError"},
    };
    // One signed-in user serves all cases, which works because none of them may delete the
    // account.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.clear();
        QString serviceOrigin = origin;
        // The empty object marks the unreachable case: no fault is planted, and the service is
        // pointed at a local port where no listener is expected.
        if (c.fault.empty()) {
            serviceOrigin = "http://127.0.0.1:1";
        } else {
            nlohmann::json fault = c.fault;
            fault["path"] = "/account/delete";
            addFault(fault);
        }
        EXPECT_EQ(runTask(serviceAt(serviceOrigin)->deleteAccount()), c.expected);
        EXPECT_EQ(console, c.line.isEmpty() ? QStringList() : QStringList{c.line});
        // The login probe uses another path than the planted fault, so it sees the real state of
        // the account.
        EXPECT_TRUE(accountExists("wes@example.org"));
    }
}

} // namespace QV_UNIT_ID
} // namespace
