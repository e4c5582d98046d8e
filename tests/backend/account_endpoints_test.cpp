/*
 * Sends HTTP requests to a backend and checks how its account routes answer, from password login
 * and the SMS second factor to token verification and account deletion. Users are made through
 * /control/users. A login then gives either a custom token, which is exchanged for a session, or a
 * pending credential, which must first go through /auth/request-sms and /auth/verify-sms. The
 * tests also reach into the client's server to move its clock or to set who owns shared
 * workspaces. GoogleTest builds a new fixture for each test, so each one works with its own
 * BackendClient.
 */
#include "backend_client.h"

#include <gtest/gtest.h>

using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

const httplib::Headers kClientHeaders = {{"X-Firebase-AppCheck", ""}, {"X-App-Platform", "linux"}};

class AccountEndpointsTest : public ::testing::Test {
protected:
    BackendClient backend;

    BackendClient::Reply login(const std::string& email, const std::string& password) {
        return backend.post("/auth/login", {{"email", email}, {"password", password}}, kClientHeaders);
    }
    // The status is dropped here, so a refused creation shows up only later, at the login or where
    // a test reads "uid" or "mfaEnrollmentId" from the returned body.
    nlohmann::json createUser(const nlohmann::json& fields) {
        return backend.post("/control/users", fields).body;
    }
    // Signs in with a custom token as the client does after "/auth/login".
    nlohmann::json signInWithCustomToken(const std::string& customToken) {
        return backend
            .post(BackendClient::accounts("signInWithCustomToken"),
                  {{"token", customToken}, {"returnSecureToken", true}})
            .body;
    }
};

// The user has no phone number, so the login hands out the custom token at once instead of a
// challenge.
TEST_F(AccountEndpointsTest, LoginWithoutSecondFactorGivesACustomTokenForAVerifiableSession) {
    createUser({{"email", "anna@example.org"}, {"password", "pass-1234"}});
    const auto reply = login("anna@example.org", "pass-1234");
    ASSERT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.body.contains("mfaRequired"));
    const auto session = signInWithCustomToken(reply.body["customToken"]);
    ASSERT_TRUE(session.contains("idToken"));

    const auto verified = backend.post("/auth/verify", {{"token", session["idToken"]}});
    EXPECT_EQ(verified.status, 200);
    EXPECT_EQ(verified.body["uid"], session["localId"]);
    // The refresh reply spells its field "id_token", while the sign-in reply has "idToken".
    const auto refreshed = backend.refresh(session["refreshToken"]);
    EXPECT_EQ(backend.post("/auth/verify", {{"token", refreshed.body["id_token"]}}).status, 200);

    // The clock moves last because the checks above need unexpired tokens. 3601 is one second more
    // than an hour, and the ID token that verified before is now refused.
    backend.server->clock().advance(3601);
    EXPECT_EQ(backend.post("/auth/verify", {{"token", session["idToken"]}}).status, 401);
}

TEST_F(AccountEndpointsTest, WrongPasswordAndUnknownEmailGetTheSameRefusal) {
    createUser({{"email", "ben@example.org"}, {"password", "pass-1234"}});
    const auto wrong = login("ben@example.org", "nope");
    const auto unknown = login("nobody@example.org", "pass-1234");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(unknown.status, 401);
    EXPECT_TRUE(wrong.body["error"].is_string());
    // Comparing whole bodies makes sure that the reply does not tell whether an address has an
    // account.
    EXPECT_EQ(wrong.body, unknown.body);
    // An array is valid JSON but not an object with credentials, so it counts as a malformed
    // request (400) and not as a failed login (401).
    EXPECT_EQ(backend.post("/auth/login", nlohmann::json::array()).status, 400);
}

TEST_F(AccountEndpointsTest, SecondFactorChallengeSendsTheCodeOnlyToTheEnrolledPhone) {
    const auto user = createUser(
        {{"email", "cleo@example.org"}, {"password", "pass-1234"}, {"phoneNumber", "+33700000001"}});
    const auto challenge = login("cleo@example.org", "pass-1234");
    ASSERT_EQ(challenge.status, 200);
    EXPECT_EQ(challenge.body["mfaRequired"], true);
    EXPECT_FALSE(challenge.body.contains("customToken"));
    EXPECT_EQ(challenge.body["mfaEnrollmentId"], user["mfaEnrollmentId"]);
    // The mask keeps the plus sign and the last four digits and puts one star for each other
    // digit: +33700000001 has 11 digits, so 7 stars and 0001.
    EXPECT_EQ(challenge.body["phoneNumber"], "+*******0001");

    const auto pending = challenge.body["mfaPendingCredential"];
    // The phone number in this request is deliberately not the enrolled one. The two lookups below
    // show that it gets no code and that the enrolled phone does.
    const auto sent = backend.post("/auth/request-sms",
                                   {{"type", "login"},
                                    {"mfaSession", pending},
                                    {"mfaEnrollmentId", challenge.body["mfaEnrollmentId"]},
                                    {"phoneNumber", "+33799999999"}},
                                   {{"X-Firebase-AppCheck", ""}});
    ASSERT_EQ(sent.status, 200);
    EXPECT_TRUE(backend.lastSmsCode("+33799999999").empty());
    const std::string code = backend.lastSmsCode("+33700000001");
    ASSERT_EQ(code.size(), 6u);

    const auto verificationId = sent.body["verificationId"];
    // The wrong code must differ from the real one, so 111111 stands in when the real code happens
    // to be 000000. One wrong try leaves the challenge open: the right code still gets 200
    // afterwards.
    const auto wrong =
        backend.post("/auth/verify-sms", {{"mfaPendingCredential", pending},
                                          {"verificationId", verificationId},
                                          {"smsCode", code == "000000" ? "111111" : "000000"}});
    EXPECT_EQ(wrong.status, 400);
    EXPECT_TRUE(wrong.body["error"].is_string());
    const auto right = backend.post(
        "/auth/verify-sms",
        {{"mfaPendingCredential", pending}, {"verificationId", verificationId}, {"smsCode", code}});
    ASSERT_EQ(right.status, 200);
    EXPECT_EQ(signInWithCustomToken(right.body["customToken"])["localId"], user["uid"]);
    // The challenge is used up.
    EXPECT_EQ(
        backend
            .post("/auth/verify-sms",
                  {{"mfaPendingCredential", pending}, {"verificationId", verificationId}, {"smsCode", code}})
            .status,
        401);
}

TEST_F(AccountEndpointsTest, SmsRequestsWithoutAValidChallengeAreRefused) {
    const auto user = createUser(
        {{"email", "dan@example.org"}, {"password", "pass-1234"}, {"phoneNumber", "+33700000002"}});
    const auto other = createUser(
        {{"email", "eve@example.org"}, {"password", "pass-1234"}, {"phoneNumber", "+33700000003"}});
    const auto pending = login("dan@example.org", "pass-1234").body["mfaPendingCredential"];
    // Each body has one field that does not fit Dan's challenge. A session that is not known gives
    // 401; a known session with a wrong factor or type gives 400.
    const struct {
        const char* name;
        nlohmann::json body;
        int status;
    } cases[] = {
        {"unknown session",
         {{"type", "login"}, {"mfaSession", "forged"}, {"mfaEnrollmentId", user["mfaEnrollmentId"]}},
         401},
        {"another user's factor",
         {{"type", "login"}, {"mfaSession", pending}, {"mfaEnrollmentId", other["mfaEnrollmentId"]}},
         400},
        {"other type",
         {{"type", "enroll"}, {"mfaSession", pending}, {"mfaEnrollmentId", user["mfaEnrollmentId"]}},
         400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = backend.post("/auth/request-sms", c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.body["error"].is_string());
    }
    // Eve's factor was named in the second case, yet no code may have reached her phone.
    EXPECT_TRUE(backend.lastSmsCode("+33700000003").empty());

    // 601 seconds is one more than ten minutes. Every field of this request fits the challenge, so
    // the 401 comes from its age alone.
    backend.server->clock().advance(601);
    EXPECT_EQ(
        backend
            .post("/auth/request-sms",
                  {{"type", "login"}, {"mfaSession", pending}, {"mfaEnrollmentId", user["mfaEnrollmentId"]}})
            .status,
        401);
}

TEST_F(AccountEndpointsTest, TooManyWrongCodesUseTheSmsSessionUp) {
    createUser({{"email", "fay@example.org"}, {"password", "pass-1234"}, {"phoneNumber", "+33700000004"}});
    const auto challenge = login("fay@example.org", "pass-1234").body;
    const auto sent = backend.post("/auth/request-sms", {{"type", "login"},
                                                         {"mfaSession", challenge["mfaPendingCredential"]},
                                                         {"mfaEnrollmentId", challenge["mfaEnrollmentId"]}});
    const std::string code = backend.lastSmsCode("+33700000004");
    const nlohmann::json wrong = {{"mfaPendingCredential", challenge["mfaPendingCredential"]},
                                  {"verificationId", sent.body["verificationId"]},
                                  {"smsCode", code == "000000" ? "111111" : "000000"}};
    // Five wrong codes are enough to close the SMS session. A single one is not, as the challenge
    // test above shows.
    for (int i = 0; i < 5; ++i) {
        backend.post("/auth/verify-sms", wrong);
    }
    // Copying the wrong request keeps its credential and verification id, so only the code changes
    // and the 400 cannot come from another field.
    nlohmann::json right = wrong;
    right["smsCode"] = code;
    EXPECT_EQ(backend.post("/auth/verify-sms", right).status, 400);
}

TEST_F(AccountEndpointsTest, AccountDeletion) {
    createUser({{"email", "gus@example.org"}, {"password", "pass-1234"}});
    const auto session = signInWithCustomToken(login("gus@example.org", "pass-1234").body["customToken"]);
    const std::string idToken = session["idToken"];

    EXPECT_EQ(backend.post("/account/delete", nullptr).status, 401);
    // The callback gets the uid of the account to delete and returns the shared workspaces that
    // block it. It holds session by reference, which is valid here because the callback is
    // replaced before this test ends.
    backend.server->accounts().setOwnedSharedWorkspaces([&](const std::string& uid) {
        return uid == session["localId"] ? std::vector<std::string>{"ws-1", "ws-2"}
                                         : std::vector<std::string>{};
    });
    const auto blocked = backend.post("/account/delete", nullptr, BackendClient::bearer(idToken));
    EXPECT_EQ(blocked.status, 409);
    EXPECT_EQ(blocked.body["error"], "workspace_owner_with_members");
    EXPECT_EQ(blocked.body["workspaceIds"], nlohmann::json::array({"ws-1", "ws-2"}));

    backend.server->accounts().setOwnedSharedWorkspaces(
        [](const std::string&) { return std::vector<std::string>{}; });
    // The token that got 409 is used again, so a blocked deletion must leave the account and its
    // session working.
    EXPECT_EQ(backend.post("/account/delete", nullptr, BackendClient::bearer(idToken)).status, 200);
    EXPECT_EQ(login("gus@example.org", "pass-1234").status, 401);
    // The clock has not been moved, so this token is refused because its account is gone and not
    // because of its age.
    EXPECT_EQ(backend.post("/auth/verify", {{"token", idToken}}).status, 401);
}

} // namespace QV_UNIT_ID
} // namespace
