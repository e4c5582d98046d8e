#include "backend_client.h"

#include <gtest/gtest.h>

using quorvantis::testing::BackendClient;

namespace {

class IdentityToolkitTest : public ::testing::Test {
protected:
    BackendClient backend;

    std::string errorOf(const BackendClient::Reply& reply) { return reply.body["error"]["message"]; }
    BackendClient::Reply lookup(const std::string& idToken) {
        return backend.post(BackendClient::accounts("lookup"), {{"idToken", idToken}});
    }
    // Past the window in which a sign-in counts as recent.
    static constexpr int kWait = 301;
    // A verified user signed in a moment ago, as enrolment needs.
    nlohmann::json verifiedUser(const std::string& email) {
        const auto user = backend.signUp(email);
        backend.post(BackendClient::accounts("sendOobCode"),
                     {{"requestType", "VERIFY_EMAIL"}, {"idToken", user["idToken"]}});
        const auto code = backend.lastEmail(email)["content"]["oobCode"];
        EXPECT_EQ(backend.post(BackendClient::accounts("update"), {{"oobCode", code}}).status, 200);
        return user;
    }
};

TEST_F(IdentityToolkitTest, SignUpGivesASessionThatLookupAndRefreshAccept) {
    const auto user = backend.signUp("Alice@Example.org");
    ASSERT_TRUE(user.contains("idToken"));
    EXPECT_EQ(user["email"], "alice@example.org");
    EXPECT_EQ(user["expiresIn"], "3600");

    const auto found = lookup(user["idToken"]);
    ASSERT_EQ(found.status, 200);
    EXPECT_EQ(found.body["users"][0]["localId"], user["localId"]);
    EXPECT_EQ(found.body["users"][0]["emailVerified"], false);
    EXPECT_FALSE(found.body["users"][0].contains("mfaInfo"));

    const auto result = backend.refresh(user["refreshToken"]);
    ASSERT_EQ(result.status, 200);
    const auto& refreshed = result.body;
    EXPECT_EQ(refreshed["user_id"], user["localId"]);
    EXPECT_EQ(refreshed["refresh_token"], user["refreshToken"]);
    EXPECT_EQ(lookup(refreshed["id_token"]).status, 200);
}

TEST_F(IdentityToolkitTest, RefusalsCarryTheHostedErrorMessages) {
    const auto user = backend.signUp("bob@example.org", "right-password");
    std::string tampered = user["idToken"];
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'a' ? 'b' : 'a';
    const struct {
        const char* name;
        std::string method;
        nlohmann::json body;
        std::string message;
    } cases[] = {
        {"taken e-mail", "signUp", {{"email", "BOB@example.org"}, {"password", "another1"}}, "EMAIL_EXISTS"},
        {"malformed e-mail", "signUp", {{"email", "bob"}, {"password", "another1"}}, "INVALID_EMAIL"},
        {"short password",
         "signUp",
         {{"email", "c@example.org"}, {"password", "12345"}},
         "WEAK_PASSWORD : Password should be at least 6 characters"},
        {"wrong password",
         "signInWithPassword",
         {{"email", "bob@example.org"}, {"password", "wrong"}},
         "INVALID_PASSWORD"},
        {"unknown e-mail",
         "signInWithPassword",
         {{"email", "nobody@example.org"}, {"password", "x"}},
         "EMAIL_NOT_FOUND"},
        {"forged custom token", "signInWithCustomToken", {{"token", "a.b.c"}}, "INVALID_CUSTOM_TOKEN"},
        {"tampered ID token", "lookup", {{"idToken", tampered}}, "INVALID_ID_TOKEN"},
        {"reset for unknown e-mail",
         "sendOobCode",
         {{"requestType", "PASSWORD_RESET"}, {"email", "x@example.org"}},
         "EMAIL_NOT_FOUND"},
        {"unknown out-of-band code", "update", {{"oobCode", "nope"}}, "INVALID_OOB_CODE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = backend.post(BackendClient::accounts(c.method), c.body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(errorOf(reply), c.message);
    }
    const auto notJson =
        backend.client->Post(BackendClient::accounts("signUp").c_str(), "{", "application/json");
    ASSERT_TRUE(notJson);
    EXPECT_EQ(notJson->status, 400);
}

TEST_F(IdentityToolkitTest, ExpiredIdTokenIsRefusedButTheRefreshTokenStillWorks) {
    const auto user = backend.signUp("carol@example.org");
    backend.server->clock().advance(3601);
    EXPECT_EQ(errorOf(lookup(user["idToken"])), "INVALID_ID_TOKEN");
    const auto result = backend.refresh(user["refreshToken"]);
    ASSERT_EQ(result.status, 200);
    EXPECT_EQ(lookup(result.body["id_token"]).status, 200);
}

TEST_F(IdentityToolkitTest, PasswordChangeRevokesEarlierSessionsAndNeedsARecentSignIn) {
    const auto user = backend.signUp("dave@example.org", "first-pass");
    backend.server->clock().advance(kWait);
    const auto tooOld = backend.post(BackendClient::accounts("update"),
                                     {{"idToken", user["idToken"]}, {"password", "second-pass"}});
    EXPECT_EQ(errorOf(tooOld), "CREDENTIAL_TOO_OLD_LOGIN_AGAIN");

    const auto again = backend.post(BackendClient::accounts("signInWithPassword"),
                                    {{"email", "dave@example.org"}, {"password", "first-pass"}});
    ASSERT_EQ(again.status, 200);
    backend.server->clock().advance(1);
    const auto changed = backend.post(BackendClient::accounts("update"),
                                      {{"idToken", again.body["idToken"]}, {"password", "second-pass"}});
    ASSERT_EQ(changed.status, 200);
    EXPECT_EQ(errorOf(lookup(again.body["idToken"])), "INVALID_ID_TOKEN");
    EXPECT_EQ(lookup(changed.body["idToken"]).status, 200);
    const auto result = backend.refresh(again.body["refreshToken"]);
    EXPECT_EQ(errorOf(result), "TOKEN_EXPIRED");
}

TEST_F(IdentityToolkitTest, OutOfBandCodesCarryTheActionCodeSettingsAndWorkOnce) {
    const auto user = backend.signUp("erin@example.org", "old-password");
    const nlohmann::json settings = {{"continueUrl", "https://app.example/auth/verify-email"},
                                     {"canHandleCodeInApp", true},
                                     {"androidPackageName", "com.quorvantis.quorvantis"},
                                     {"androidInstallApp", true},
                                     {"androidMinimumVersion", "1"},
                                     {"iOSBundleId", "com.quorvantis.quorvantis"}};
    nlohmann::json request = settings;
    request["requestType"] = "VERIFY_EMAIL";
    request["idToken"] = user["idToken"];
    ASSERT_EQ(backend.post(BackendClient::accounts("sendOobCode"), request).status, 200);
    const auto mail = backend.lastEmail("erin@example.org");
    EXPECT_EQ(mail["content"]["requestType"], "VERIFY_EMAIL");
    EXPECT_EQ(mail["content"]["actionCodeSettings"], settings);
    const auto code = mail["content"]["oobCode"];
    EXPECT_EQ(backend.post(BackendClient::accounts("update"), {{"oobCode", code}}).status, 200);
    EXPECT_EQ(lookup(user["idToken"]).body["users"][0]["emailVerified"], true);
    EXPECT_EQ(errorOf(backend.post(BackendClient::accounts("update"), {{"oobCode", code}})),
              "INVALID_OOB_CODE");

    ASSERT_EQ(backend
                  .post(BackendClient::accounts("sendOobCode"),
                        {{"requestType", "PASSWORD_RESET"}, {"email", "erin@example.org"}})
                  .status,
              200);
    const auto reset = backend.lastEmail("erin@example.org")["content"];
    EXPECT_EQ(reset["requestType"], "PASSWORD_RESET");
    ASSERT_EQ(backend
                  .post(BackendClient::accounts("resetPassword"),
                        {{"oobCode", reset["oobCode"]}, {"newPassword", "new-password"}})
                  .status,
              200);
    EXPECT_EQ(backend
                  .post(BackendClient::accounts("signInWithPassword"),
                        {{"email", "erin@example.org"}, {"password", "new-password"}})
                  .status,
              200);
}

TEST_F(IdentityToolkitTest, PhoneEnrolmentThenSignInNeedsTheSmsCode) {
    const auto unverified = backend.signUp("frank@example.org");
    const auto refused = backend.post(
        BackendClient::mfa("mfaEnrollment:start"),
        {{"idToken", unverified["idToken"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}});
    EXPECT_EQ(errorOf(refused).rfind("UNVERIFIED_EMAIL", 0), 0u);

    const auto user = verifiedUser("grace@example.org");
    const auto badPhone =
        backend.post(BackendClient::mfa("mfaEnrollment:start"),
                     {{"idToken", user["idToken"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "0612"}}}});
    EXPECT_EQ(errorOf(badPhone).rfind("INVALID_PHONE_NUMBER", 0), 0u);
    const auto started = backend.post(
        BackendClient::mfa("mfaEnrollment:start"),
        {{"idToken", user["idToken"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}});
    ASSERT_EQ(started.status, 200);
    const auto session = started.body["phoneSessionInfo"]["sessionInfo"];
    const auto wrong =
        backend.post(BackendClient::mfa("mfaEnrollment:finalize"),
                     {{"idToken", user["idToken"]},
                      {"phoneVerificationInfo", {{"sessionInfo", session}, {"code", "000000x"}}}});
    EXPECT_EQ(errorOf(wrong), "INVALID_CODE");
    const auto enrolled =
        backend.post(BackendClient::mfa("mfaEnrollment:finalize"),
                     {{"idToken", user["idToken"]},
                      {"phoneVerificationInfo",
                       {{"sessionInfo", session}, {"code", backend.lastSmsCode("+33612345678")}}}});
    ASSERT_EQ(enrolled.status, 200);
    const auto info = lookup(user["idToken"]).body["users"][0]["mfaInfo"];
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0]["phoneInfo"], "+*******5678");

    const auto challenge = backend.post(BackendClient::accounts("signInWithPassword"),
                                        {{"email", "grace@example.org"}, {"password", "secret-123"}});
    ASSERT_EQ(challenge.status, 200);
    EXPECT_FALSE(challenge.body.contains("idToken"));
    const auto pending = challenge.body["mfaPendingCredential"];
    const auto sent = backend.post(BackendClient::mfa("mfaSignIn:start"),
                                   {{"mfaPendingCredential", pending},
                                    {"mfaEnrollmentId", challenge.body["mfaInfo"][0]["mfaEnrollmentId"]}});
    ASSERT_EQ(sent.status, 200);
    const auto signedIn = backend.post(BackendClient::mfa("mfaSignIn:finalize"),
                                       {{"mfaPendingCredential", pending},
                                        {"phoneVerificationInfo",
                                         {{"sessionInfo", sent.body["phoneResponseInfo"]["sessionInfo"]},
                                          {"code", backend.lastSmsCode("+33612345678")}}}});
    ASSERT_EQ(signedIn.status, 200);
    EXPECT_EQ(lookup(signedIn.body["idToken"]).status, 200);
}

TEST_F(IdentityToolkitTest, EnrolmentNeedsARecentSignIn) {
    const auto user = verifiedUser("heidi@example.org");
    backend.server->clock().advance(kWait);
    // Still valid as an ID token once refreshed, but the sign-in itself is old.
    const auto result = backend.refresh(user["refreshToken"]);
    const auto reply = backend.post(
        BackendClient::mfa("mfaEnrollment:start"),
        {{"idToken", result.body["id_token"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}});
    EXPECT_EQ(errorOf(reply), "CREDENTIAL_TOO_OLD_LOGIN_AGAIN");
}

TEST_F(IdentityToolkitTest, DeleteRemovesTheAccount) {
    const auto user = backend.signUp("ivan@example.org");
    ASSERT_EQ(backend.post(BackendClient::accounts("delete"), {{"idToken", user["idToken"]}}).status, 200);
    EXPECT_EQ(errorOf(lookup(user["idToken"])), "INVALID_ID_TOKEN");
    EXPECT_EQ(errorOf(backend.post(BackendClient::accounts("signInWithPassword"),
                                   {{"email", "ivan@example.org"}, {"password", "secret-123"}})),
              "EMAIL_NOT_FOUND");
}

} // namespace
