/*
 * Tests the administrator's second check: the routes that verify a typed code and mail a backup
 * code, and the loading of the file that holds the stored codes. AdminEndpointsTest starts a
 * backend, configures the codes through /control/admin and signs up a verified administrator,
 * whose token the helpers send. Wrong codes add to a failure count kept by the backend, so the
 * order of calls within a test matters. Waits are passed by moving the backend's clock, after
 * which the administrator signs in again. AdminConfigFileTest needs no running backend: it writes
 * config files and checks whether a server starts with them.
 */
#include "admin/admin_config.h"
#include "backend_client.h"
#include "core/token_signer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using quorvantis::backend::AdminConfig;
using quorvantis::backend::BackendOptions;
using quorvantis::backend::TokenSigner;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

// Two codes and their stored forms, made with Python's hashlib.pbkdf2_hmac.
nlohmann::json codeVectors() {
    // The path is built from the source folder given at build time, so the working directory does
    // not matter. If the file cannot be read, the parser throws on the empty input.
    std::ifstream in(std::filesystem::path(QV_SOURCE_DIR) / "tests/data/admin/verification_codes.json");
    return nlohmann::json::parse(in);
}

class AdminEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override { start(BackendOptions{{}, true}); }

    // Replaces any running backend, so a test can call it again with other options. The new
    // backend has its own administrator account and token, and admin must change along with it.
    void start(BackendOptions options) {
        backend = std::make_unique<BackendClient>(std::move(options));
        ASSERT_EQ(
            backend->put("/control/admin", {{"verificationCodes", vectors["verificationCodes"]}}).status,
            200);
        admin = signUpVerified("admin@quorvantis.example");
    }
    std::string signUpVerified(const std::string& email) {
        const nlohmann::json session = backend->signUp(email);
        // The token was issued before the address was marked as verified and is accepted all the
        // same. The routes go by the user's current record, not by what held when the token was
        // made.
        backend->server->users().setEmailVerified(session["localId"], true);
        return session["idToken"];
    }
    // A fresh ID token of the administrator, whose earlier one may have expired on the moved clock.
    std::string signInAdministrator() {
        // The password has to be the one signUp gives to new accounts, since signUp takes only the
        // address.
        return backend
            ->post(BackendClient::accounts("signInWithPassword"), {{"email", "admin@quorvantis.example"},
                                                                   {"password", "secret-123"},
                                                                   {"returnSecureToken", true}})
            .body["idToken"];
    }
    BackendClient::Reply verify(const std::string& code, const std::string& token) {
        return backend->post("/admin/verify", {{"code", code}}, BackendClient::bearer(token));
    }
    // The sign-in follows the clock change so that the new token is dated by the moved clock.
    // Tokens that a test keeps in its own variables are not renewed.
    void advance(std::int64_t seconds) {
        ASSERT_EQ(backend->post("/control/clock", {{"advanceSeconds", seconds}}).status, 200);
        admin = signInAdministrator();
    }
    // Each try must get 401. While a lock is on the answer is 429, so callers can ask only for as
    // many failures as the lock allows at that moment.
    void failTimes(int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_EQ(verify("000000", admin).status, 401);
        }
    }

    // Members are initialised in the order of declaration, so vectors has to stay above the two
    // codes read from it.
    nlohmann::json vectors = codeVectors();
    std::string six = vectors["sixDigitCode"];
    std::string four = vectors["fourDigitCode"];
    std::unique_ptr<BackendClient> backend;
    std::string admin;
};

TEST_F(AdminEndpointsTest, TheConfiguredCodesOpenExactlyAsTypedAndAWrongOneSaysHowManyAttemptsAreLeft) {
    // The cases share one failure count and depend on their order. Five tries are allowed: the
    // first failure leaves 4, the second 3, the success in between clears the count, and the next
    // failure leaves 4 again.
    struct Case {
        std::string name;
        std::string code;
        int status;
        nlohmann::json body;
    } cases[] = {
        {"the six-digit code", six, 200, {{"verified", true}}},
        {"the four-digit code", four, 200, {{"verified", true}}},
        {"the code and a space", six + " ", 401, {{"code", "code_rejected"}, {"attemptsLeft", 4}}},
        {"its first digits", six.substr(0, 4), 401, {{"code", "code_rejected"}, {"attemptsLeft", 3}}},
        {"a success resets the count", four, 200, {{"verified", true}}},
        {"another code", "123456", 401, {{"code", "code_rejected"}, {"attemptsLeft", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = verify(c.code, admin);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
    }
    // A missing code, a code that is a number and a body that is not JSON. They are posted raw
    // because verify() can only send a code as a string.
    for (const std::string& body :
         {std::string("{}"), std::string(R"({"code": 482915})"), std::string("code")}) {
        SCOPED_TRACE(body);
        const auto reply =
            backend->client->Post("/admin/verify", BackendClient::bearer(admin), body, "application/json");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
    }
}

TEST_F(AdminEndpointsTest, OnlyTheVerifiedAdministratorMayCallEitherRoute) {
    const std::string other = signUpVerified("camille@example.org");
    // This address starts with the administrator's whole address and goes on with ".org", so a
    // comparison of prefixes would let it in.
    const nlohmann::json unproved = backend->signUp("admin@quorvantis.example.org");
    const std::string adminUid = backend->server->users().byEmail("admin@quorvantis.example")->uid;
    for (const char* path : {"/admin/verify", "/admin/backup-code"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(backend->post(path, {{"code", six}}).status, 401) << "no token";
        EXPECT_EQ(backend->post(path, {{"code", six}}, BackendClient::bearer("not-a-token")).status, 401);
        // Taking the mark away adds a third kind of caller to the loop: the right address, but
        // unverified. It is set back below, so that the 401 checks of the next path and the final
        // part start with a verified administrator.
        backend->server->users().setEmailVerified(adminUid, false);
        for (const std::string& token : {other, unproved["idToken"].get<std::string>(), admin}) {
            const auto reply = backend->post(path, {{"code", six}}, BackendClient::bearer(token));
            EXPECT_EQ(reply.status, 403);
            EXPECT_EQ(reply.body, nlohmann::json({{"code", "not_administrator"}}));
        }
        backend->server->users().setEmailVerified(adminUid, true);
    }
    // Another address configured: the former administrator is refused too.
    ASSERT_EQ(backend
                  ->put("/control/admin", {{"verificationCodes", vectors["verificationCodes"]},
                                           {"administratorEmail", "camille@example.org"}})
                  .status,
              200);
    // Both users are verified and send the same correct code, so only the configured address
    // decides.
    EXPECT_EQ(verify(six, admin).status, 403);
    EXPECT_EQ(verify(six, other).status, 200);
}

TEST_F(AdminEndpointsTest, FiveFailuresInARowLockForAQuarterOfAnHourAndEachLaterOneDoublesTheWait) {
    failTimes(4);
    // The fifth failure is still answered as a wrong code, with no attempts left; the lock shows
    // from the next request on.
    EXPECT_EQ(verify("000000", admin).body, nlohmann::json({{"code", "code_rejected"}, {"attemptsLeft", 0}}));
    auto locked = backend->client->Post("/admin/verify", BackendClient::bearer(admin),
                                        nlohmann::json({{"code", six}}).dump(), "application/json");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->status, 429) << "the right code is not even compared";
    EXPECT_EQ(nlohmann::json::parse(locked->body),
              nlohmann::json({{"code", "too_many_attempts"}, {"retryAfterSeconds", 900}}));
    EXPECT_EQ(locked->get_header_value("Retry-After"), "900");
    // 899 of the 900 seconds have passed, so one is left. The remaining time is worked out anew
    // for each request.
    advance(899);
    EXPECT_EQ(verify(six, admin).body["retryAfterSeconds"], 1);
    advance(1);
    // With the lock over, codes are compared again, but the count was kept. This sixth failure
    // locks at once, for 2 x 900 = 1800 seconds.
    EXPECT_EQ(verify("000000", admin).status, 401);
    EXPECT_EQ(verify(six, admin).body["retryAfterSeconds"], 1800) << "the sixth failure doubles the wait";
    advance(1800);
    EXPECT_EQ(verify(six, admin).status, 200);
    // Had the count not been cleared, the first of these four failures would have locked again and
    // the second would get 429.
    failTimes(4);
    EXPECT_EQ(verify(six, admin).status, 200) << "a success starts the count again";
}

TEST_F(AdminEndpointsTest, TheWaitIsCappedAtADayAndOutlivesARestart) {
    const auto dir = std::filesystem::temp_directory_path() / ("qv-admin-" + TokenSigner::randomHex(6));
    start(BackendOptions{dir, true});
    failTimes(5);
    std::int64_t wait = 0;
    // Each round waits the lock out and fails once more, which doubles the next wait: 900, 1800,
    // 3600, 7200, 14400, 28800, 57600. The next would be 115200, which is cut to 86400, and the
    // eighth round shows that it stays there.
    for (int later = 0; later < 8; ++later) {
        wait = verify(six, admin).body["retryAfterSeconds"];
        advance(wait);
        failTimes(1);
    }
    // The shift has to be read while this backend still exists. It adds up the waits passed above,
    // 200700 seconds.
    const std::int64_t shifted = backend->server->clock().shift();
    EXPECT_EQ(verify(six, admin).body["retryAfterSeconds"], 24 * 3600);
    // The old backend is destroyed first, so that two never work on the same directory at once.
    backend.reset();
    // start() would not do here, as it signs up the administrator, whose account is already in the
    // directory and is used for the sign-in below.
    backend = std::make_unique<BackendClient>(BackendOptions{dir, true});
    ASSERT_EQ(backend->put("/control/admin", {{"verificationCodes", vectors["verificationCodes"]}}).status,
              200);
    const nlohmann::json session =
        backend
            ->post(BackendClient::accounts("signInWithPassword"), {{"email", "admin@quorvantis.example"},
                                                                   {"password", "secret-123"},
                                                                   {"returnSecureToken", true}})
            .body;
    // A new process's clock is the wall clock again, behind the one the lock was set on.
    const auto reply = verify(six, session["idToken"]);
    EXPECT_EQ(reply.status, 429);
    // The lock is kept as a point in time. Seen from a clock that is behind by the shift, its end
    // is 86400 + 200700 = 287100 seconds away; the 5 seconds allow for the time the restart takes.
    EXPECT_NEAR(reply.body["retryAfterSeconds"].get<double>(), 24 * 3600 + shifted, 5);
    backend.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(AdminEndpointsTest, ABackupCodeIsMailedWorksOnceForAQuarterOfAnHourAndComesAtMostOnceAMinute) {
    const auto request = [this] {
        return backend->post("/admin/backup-code", nlohmann::json::object(), BackendClient::bearer(admin));
    };
    const auto mailedCode = [this] {
        return backend->lastEmail("admin@quorvantis.example")["content"]["code"].get<std::string>();
    };
    ASSERT_EQ(request().body, nlohmann::json({{"sent", true}}));
    const std::string first = mailedCode();
    EXPECT_EQ(first.size(), 8U);
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(request().status, 429) << "one a minute";
    // The refused request just before must not have replaced the mailed code, which still works.
    // This success also clears the failure count, so the three refusals that follow stay below the
    // lock and get 401, not 429.
    EXPECT_EQ(verify(first, admin).status, 200);
    EXPECT_EQ(verify(first, admin).status, 401) << "used up";

    advance(60);
    ASSERT_EQ(request().status, 200);
    const std::string second = mailedCode();
    advance(60);
    ASSERT_EQ(request().status, 200);
    // The second code was never used and is only a minute old, so the refusal can only come from
    // the third one having replaced it.
    EXPECT_EQ(verify(second, admin).status, 401) << "replaced by the next one";
    const std::string third = mailedCode();
    // The third code is refused at exactly 900 seconds, so the end of the quarter hour no longer
    // belongs to its lifetime.
    advance(15 * 60);
    EXPECT_EQ(verify(third, admin).status, 401) << "expired";
}

TEST_F(AdminEndpointsTest, TheRequestLogKeepsNoCode) {
    verify(six, admin);
    verify("000000", admin);
    // The right and the wrong code must both be masked in the log. The rfind call from position 0
    // tests that the logged header starts with "sha256:", so the token is not kept in plain form.
    for (const auto& entry : backend->server->requests().to("/admin/verify")) {
        EXPECT_EQ(nlohmann::json::parse(entry.body), nlohmann::json({{"code", "***"}}));
        EXPECT_EQ(entry.header("Authorization").rfind("sha256:", 0), 0U);
    }
}

class AdminConfigFileTest : public ::testing::Test {
protected:
    // Removing a folder that was never created is no error, so a test need not have written a
    // file.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path write(const std::string& text, std::filesystem::perms perms) {
        std::filesystem::create_directories(dir);
        const auto file = dir / "admin.json";
        std::ofstream(file) << text;
        std::filesystem::permissions(file, perms);
        return file;
    }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv-admin-config-" + TokenSigner::randomHex(6));
};

TEST_F(AdminConfigFileTest, AFileOthersCanReadOrAMalformedFormStopsTheStartNamingTheFileOnly) {
    using std::filesystem::perms;
    const nlohmann::json vectors = codeVectors();
    const std::string good = nlohmann::json({{"verificationCodes", vectors["verificationCodes"]}}).dump();
    // Built like a stored form, but its last part is not hex. Its wording also serves as a marker
    // to search for in error messages.
    const std::string secret = "pbkdf2-sha256$20000$salt$not-hex-secret";
    struct Case {
        const char* name;
        std::string text;
        perms mode;
        bool starts;
    } cases[] = {
        {"the owner's file", good, perms::owner_read | perms::owner_write, true},
        {"readable by the group", good, perms::owner_read | perms::group_read, false},
        {"readable by anyone", good, perms::owner_read | perms::others_read, false},
        {"a malformed form", nlohmann::json({{"verificationCodes", {secret}}}).dump(), perms::owner_read,
         false},
        {"forms not in a list", nlohmann::json({{"verificationCodes", secret}}).dump(), perms::owner_read,
         false},
        {"not JSON", secret, perms::owner_read, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackendOptions options;
        options.adminConfigFile = write(c.text, c.mode);
        try {
            quorvantis::backend::BackendServer server(options);
            // Reached only if the constructor did not throw, so only a case that may start is
            // allowed to get here.
            EXPECT_TRUE(c.starts);
        } catch (const std::exception& error) {
            EXPECT_FALSE(c.starts);
            const std::string what = error.what();
            // The message has to name the file so that it can be found, but must not quote its
            // content.
            EXPECT_NE(what.find(options.adminConfigFile.string()), std::string::npos) << what;
            EXPECT_EQ(what.find("not-hex-secret"), std::string::npos) << what;
        }
    }
    // The file names no administrator, so the address passed as the second argument is the one
    // that ends up in the config.
    const auto loaded = AdminConfig::load(write(good, perms::owner_read), "admin@quorvantis.example");
    EXPECT_EQ(loaded.verificationCodes, vectors["verificationCodes"].get<std::vector<std::string>>());
    EXPECT_EQ(loaded.administratorEmail, "admin@quorvantis.example");
}

} // namespace QV_UNIT_ID
} // namespace
