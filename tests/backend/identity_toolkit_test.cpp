/*
 * Exercises the account service over HTTP: sign-up, sign-in, token refresh, mailed codes, phone
 * second factors, custom tokens, disabled users and the opening of an older database. Requests go
 * through BackendClient to the accounts and mfa endpoints, and later steps feed on earlier
 * replies, as well as on the mail and SMS codes that the client can read back. Tests that depend
 * on time advance the server's own clock instead of sleeping. Error messages are compared as text,
 * because clients tell refusals apart by them.
 */
#include "backend_client.h"
#include "core/database.h"
#include "core/token_signer.h"

#include <filesystem>
#include <gtest/gtest.h>

using quorvantis::backend::BackendOptions;
using quorvantis::backend::Database;
using quorvantis::backend::SecondFactor;
using quorvantis::backend::TokenSigner;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

class IdentityToolkitTest : public ::testing::Test {
protected:
    BackendClient backend;

    // For refusals alone: the reply is const, and reading a key that a const JSON object lacks is
    // undefined in nlohmann::json.
    std::string errorOf(const BackendClient::Reply& reply) { return reply.body["error"]["message"]; }
    BackendClient::Reply lookup(const std::string& idToken) {
        return backend.post(BackendClient::accounts("lookup"), {{"idToken", idToken}});
    }
    // The claims of a JWT, read without checking it.
    static nlohmann::json claimsOf(const std::string& token) {
        // A JWT is header.payload.signature, and the claims are the middle part. For "aa.bbbb.cc"
        // the dots are at 2 and 7, so the cut starts at 3 and takes 7 - 2 - 1 = 4 characters. The
        // token must be well formed, since the decoded result is dereferenced unchecked.
        const std::size_t first = token.find('.');
        const std::size_t second = token.find('.', first + 1);
        return nlohmann::json::parse(
            *TokenSigner::fromBase64Url(token.substr(first + 1, second - first - 1)));
    }
    // Tells which first factor began the session, such as "password" or "custom".
    static std::string signInProvider(const std::string& idToken) {
        return claimsOf(idToken)["firebase"]["sign_in_provider"];
    }
    BackendClient::Reply disable(const nlohmann::json& who, bool disabled = true) {
        // Works on a copy, so that who can name the user by either "email" or "uid" and the flag
        // is added beside it.
        nlohmann::json body = who;
        body["disabled"] = disabled;
        return backend.post("/control/users/disable", body);
    }
    // The token is signed by the server under test, so its signature holds for whatever uid is
    // given, including one that has no account yet.
    BackendClient::Reply customTokenSignIn(const std::string& uid) {
        return backend.post(
            BackendClient::accounts("signInWithCustomToken"),
            {{"token", backend.server->tokens().customToken(uid)}, {"returnSecureToken", true}});
    }
    // Past the window in which a sign-in counts as recent.
    static constexpr int kWait = 301;
    // A verified user signed in a moment ago, as enrolment needs.
    nlohmann::json verifiedUser(const std::string& email) {
        // Follows the mail route: ask for a code, read it from the last mail to the address, and
        // apply it without an ID token. The session returned is the one from sign-up, issued
        // before the address was verified; the enrolment tests go on using it.
        const auto user = backend.signUp(email);
        backend.post(BackendClient::accounts("sendOobCode"),
                     {{"requestType", "VERIFY_EMAIL"}, {"idToken", user["idToken"]}});
        const auto code = backend.lastEmail(email)["content"]["oobCode"];
        EXPECT_EQ(backend.post(BackendClient::accounts("update"), {{"oobCode", code}}).status, 200);
        return user;
    }
};

// Follows one session through its normal life, from sign-up to lookup to refresh and to a lookup
// with the refreshed token.
TEST_F(IdentityToolkitTest, SignUpGivesASessionThatLookupAndRefreshAccept) {
    const auto user = backend.signUp("Alice@Example.org");
    ASSERT_TRUE(user.contains("idToken"));
    // The address was given in mixed case and comes back in lower case, the form in which later
    // comparisons are made.
    EXPECT_EQ(user["email"], "alice@example.org");
    // Seconds, sent as a string and not as a number. The expiry test steps one second past this
    // value.
    EXPECT_EQ(user["expiresIn"], "3600");

    const auto found = lookup(user["idToken"]);
    ASSERT_EQ(found.status, 200);
    EXPECT_EQ(found.body["users"][0]["localId"], user["localId"]);
    EXPECT_EQ(found.body["users"][0]["emailVerified"], false);
    // With no second factor the key is absent altogether; an empty list would fail here.
    EXPECT_FALSE(found.body["users"][0].contains("mfaInfo"));

    const auto result = backend.refresh(user["refreshToken"]);
    ASSERT_EQ(result.status, 200);
    const auto& refreshed = result.body;
    // The refresh reply spells its keys with underscores (user_id, id_token), unlike the camel
    // case of the accounts replies.
    EXPECT_EQ(refreshed["user_id"], user["localId"]);
    // Refreshing hands back the same refresh token, so a client may go on using the one it holds.
    EXPECT_EQ(refreshed["refresh_token"], user["refreshToken"]);
    EXPECT_EQ(lookup(refreshed["id_token"]).status, 200);
}

// Checks the exact message for a table of bad requests, then the two sides of the password length
// limit.
TEST_F(IdentityToolkitTest, RefusalsCarryTheHostedErrorMessages) {
    const auto user = backend.signUp("bob@example.org", "right-password");
    std::string tampered = user["idToken"];
    // Swapping in 'b' for an 'a' and 'a' for anything else guarantees that the character really
    // changes.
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
        {"NUL in the e-mail",
         "signUp",
         {{"email", std::string("d\0@example.org", 14)}, {"password", "another1"}},
         "INVALID_EMAIL"},
        {"password past 4096 characters",
         "signUp",
         {{"email", "e@example.org"}, {"password", std::string(20 << 20, 'p')}},
         "PASSWORD_DOES_NOT_MEET_REQUIREMENTS : Missing password requirements: [Password may contain at "
         "most 4096 characters]"},
        {"NUL in the e-mail of a reset",
         "sendOobCode",
         {{"requestType", "PASSWORD_RESET"}, {"email", std::string("bob@example.org\0", 16)}},
         "INVALID_EMAIL"},
        {"wrong password",
         "signInWithPassword",
         {{"email", "bob@example.org"}, {"password", "wrong"}},
         "INVALID_LOGIN_CREDENTIALS"},
        {"unknown e-mail",
         "signInWithPassword",
         {{"email", "nobody@example.org"}, {"password", "x"}},
         "INVALID_LOGIN_CREDENTIALS"},
        {"forged custom token", "signInWithCustomToken", {{"token", "a.b.c"}}, "INVALID_CUSTOM_TOKEN"},
        {"tampered ID token", "lookup", {{"idToken", tampered}}, "INVALID_ID_TOKEN"},
        {"reset for a malformed e-mail",
         "sendOobCode",
         {{"requestType", "PASSWORD_RESET"}, {"email", "x@"}},
         "INVALID_EMAIL"},
        {"unknown out-of-band code", "update", {{"oobCode", "nope"}}, "INVALID_OOB_CODE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = backend.post(BackendClient::accounts(c.method), c.body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(errorOf(reply), c.message);
    }
    // Goes through the raw HTTP client because backend.post takes a JSON value, which cannot
    // express a truncated body.
    const auto notJson =
        backend.client->Post(BackendClient::accounts("signUp").c_str(), "{", "application/json");
    ASSERT_TRUE(notJson);
    EXPECT_EQ(notJson->status, 400);

    // 4096 characters is the ceiling itself, counted in characters rather than bytes.
    std::string longest;
    // The two bytes are one character, é in UTF-8, so the password has 4096 characters but 8192
    // bytes. A limit counted in bytes would refuse it.
    for (int i = 0; i < 4096; ++i) {
        longest += "\xC3\xA9";
    }
    EXPECT_EQ(
        backend.post(BackendClient::accounts("signUp"), {{"email", "f@example.org"}, {"password", longest}})
            .status,
        200);
}

TEST_F(IdentityToolkitTest, ExpiredIdTokenIsRefusedButTheRefreshTokenStillWorks) {
    const auto user = backend.signUp("carol@example.org");
    // One second beyond the 3600 that sign-up announced as the token's lifetime.
    backend.server->clock().advance(3601);
    EXPECT_EQ(errorOf(lookup(user["idToken"])), "INVALID_ID_TOKEN");
    const auto result = backend.refresh(user["refreshToken"]);
    ASSERT_EQ(result.status, 200);
    // The new token is issued by the advanced clock, so it is valid at the time of this lookup.
    EXPECT_EQ(lookup(result.body["id_token"]).status, 200);
}

// Covers both conditions of a password change: it is refused on an old sign-in, and once it
// succeeds it ends the sessions that came before it.
TEST_F(IdentityToolkitTest, PasswordChangeRevokesEarlierSessionsAndNeedsARecentSignIn) {
    const auto user = backend.signUp("dave@example.org", "first-pass");
    // 301 seconds are far below the token's 3600, so the refusal that follows is about the age of
    // the sign-in and not about an expired token.
    backend.server->clock().advance(kWait);
    const auto tooOld = backend.post(BackendClient::accounts("update"),
                                     {{"idToken", user["idToken"]}, {"password", "second-pass"}});
    EXPECT_EQ(errorOf(tooOld), "CREDENTIAL_TOO_OLD_LOGIN_AGAIN");

    const auto again = backend.post(BackendClient::accounts("signInWithPassword"),
                                    {{"email", "dave@example.org"}, {"password", "first-pass"}});
    ASSERT_EQ(again.status, 200);
    // Puts the password change in a later second than the sign-in. The clock counts whole seconds,
    // so without this step the old session and the change could carry the same time.
    backend.server->clock().advance(1);
    const auto changed = backend.post(BackendClient::accounts("update"),
                                      {{"idToken", again.body["idToken"]}, {"password", "second-pass"}});
    ASSERT_EQ(changed.status, 200);
    // The ID token used for the change is itself revoked; the caller has to go on with the one
    // from the reply.
    EXPECT_EQ(errorOf(lookup(again.body["idToken"])), "INVALID_ID_TOKEN");
    EXPECT_EQ(lookup(changed.body["idToken"]).status, 200);
    // The refresh token of the old session falls too, with a message of its own, so it cannot be
    // used to get back in.
    const auto result = backend.refresh(again.body["refreshToken"]);
    EXPECT_EQ(errorOf(result), "TOKEN_EXPIRED");
}

// Takes one account through both kinds of mailed code, first the verification of the address and
// then a password reset.
TEST_F(IdentityToolkitTest, OutOfBandCodesCarryTheActionCodeSettingsAndWorkOnce) {
    const auto user = backend.signUp("erin@example.org", "old-password");
    const nlohmann::json settings = {{"continueUrl", "https://app.example/auth/verify-email"},
                                     {"canHandleCodeInApp", true},
                                     {"androidPackageName", "com.quorvantis.quorvantis"},
                                     {"androidInstallApp", true},
                                     {"androidMinimumVersion", "1"},
                                     {"iOSBundleId", "com.quorvantis.quorvantis"}};
    // Copied so that settings stays free of requestType and idToken and can serve as the expected
    // value: the mail must carry the settings and nothing more.
    nlohmann::json request = settings;
    request["requestType"] = "VERIFY_EMAIL";
    request["idToken"] = user["idToken"];
    ASSERT_EQ(backend.post(BackendClient::accounts("sendOobCode"), request).status, 200);
    const auto mail = backend.lastEmail("erin@example.org");
    EXPECT_EQ(mail["content"]["requestType"], "VERIFY_EMAIL");
    EXPECT_EQ(mail["content"]["actionCodeSettings"], settings);
    const auto code = mail["content"]["oobCode"];
    // The code alone is enough here; no ID token goes with it.
    EXPECT_EQ(backend.post(BackendClient::accounts("update"), {{"oobCode", code}}).status, 200);
    EXPECT_EQ(lookup(user["idToken"]).body["users"][0]["emailVerified"], true);
    // The same request a second time: the first use consumed the code.
    EXPECT_EQ(errorOf(backend.post(BackendClient::accounts("update"), {{"oobCode", code}})),
              "INVALID_OOB_CODE");

    // A reset is asked for by address alone, as someone who forgot the password has no session to
    // show.
    ASSERT_EQ(backend
                  .post(BackendClient::accounts("sendOobCode"),
                        {{"requestType", "PASSWORD_RESET"}, {"email", "erin@example.org"}})
                  .status,
              200);
    // lastEmail now gives the reset mail and no longer the verification mail sent to the same
    // address, which the check on requestType confirms.
    const auto reset = backend.lastEmail("erin@example.org")["content"];
    EXPECT_EQ(reset["requestType"], "PASSWORD_RESET");
    ASSERT_EQ(backend
                  .post(BackendClient::accounts("resetPassword"),
                        {{"oobCode", reset["oobCode"]}, {"newPassword", "new-password"}})
                  .status,
              200);
    // Signing in is the real proof that the reset took effect, beyond the status of the reset
    // call.
    EXPECT_EQ(backend
                  .post(BackendClient::accounts("signInWithPassword"),
                        {{"email", "erin@example.org"}, {"password", "new-password"}})
                  .status,
              200);
}

// Unlike the test above, this one applies the code by opening the mail's link, as a browser would,
// and checks that page and API share the single use.
TEST_F(IdentityToolkitTest, TheVerificationMailsLinkOpensAPageThatAppliesItsCodeOnce) {
    const auto user = backend.signUp("hanna@example.org");
    ASSERT_EQ(backend
                  .post(BackendClient::accounts("sendOobCode"),
                        {{"requestType", "VERIFY_EMAIL"},
                         {"idToken", user["idToken"]},
                         {"continueUrl", "https://app.example/auth/verify-email?x=1&y=2"}})
                  .status,
              200);
    const auto mail = backend.lastEmail("hanna@example.org")["content"];
    const std::string link = mail["link"];
    // The continue URL has a query of its own, so it must be percent-encoded as a whole. Left
    // bare, its &y=2 would be read as another parameter of the link; encoded, the & becomes %26,
    // the ? %3F and the = %3D.
    const std::string expected =
        backend.server->origin() +
        "/__/auth/action?mode=verifyEmail&oobCode=" + mail["oobCode"].get<std::string>() +
        "&continueUrl=https%3A%2F%2Fapp.example%2Fauth%2Fverify-email%3Fx%3D1%26y%3D2";
    EXPECT_EQ(link, expected);
    // The client already holds the host, so the origin is cut off and the path with its query
    // remains.
    const std::string path = link.substr(backend.server->origin().size());
    const auto opened = backend.client->Get(path.c_str());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->status, 200);
    EXPECT_NE(opened->body.find("Your email has been verified"), std::string::npos);
    EXPECT_EQ(opened->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // A plain GET of the page was enough to verify the address; no further request is needed.
    EXPECT_EQ(lookup(user["idToken"]).body["users"][0]["emailVerified"], true);

    // The second opening finds the code spent. The update call after it is refused as well, so a
    // code used through the page cannot be used again through the API.
    const auto again = backend.client->Get(path.c_str());
    EXPECT_EQ(again->status, 400);
    EXPECT_NE(again->body.find("already been used"), std::string::npos);
    EXPECT_EQ(errorOf(backend.post(BackendClient::accounts("update"), {{"oobCode", mail["oobCode"]}})),
              "INVALID_OOB_CODE");
    EXPECT_EQ(backend.client->Get("/__/auth/action?mode=resetPassword&oobCode=x")->status, 400);
    // A reset mail has no link: its code needs a new password.
    backend.post(BackendClient::accounts("sendOobCode"),
                 {{"requestType", "PASSWORD_RESET"}, {"email", "hanna@example.org"}});
    EXPECT_FALSE(backend.lastEmail("hanna@example.org")["content"].contains("link"));
}

// Walks the whole second-factor flow: the refusals at enrolment, the enrolment itself, and then a
// password sign-in that has to be completed with an SMS code.
TEST_F(IdentityToolkitTest, PhoneEnrolmentThenSignInNeedsTheSmsCode) {
    const auto unverified = backend.signUp("frank@example.org");
    const auto refused = backend.post(
        BackendClient::mfa("mfaEnrollment:start"),
        {{"idToken", unverified["idToken"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}});
    // rfind with position 0 can match at the very start alone, so this is a prefix test; the rest
    // of the message is left open.
    EXPECT_EQ(errorOf(refused).rfind("UNVERIFIED_EMAIL", 0), 0u);

    const auto user = verifiedUser("grace@example.org");
    // A national number without the plus sign and country code is not accepted.
    const auto badPhone =
        backend.post(BackendClient::mfa("mfaEnrollment:start"),
                     {{"idToken", user["idToken"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "0612"}}}});
    EXPECT_EQ(errorOf(badPhone).rfind("INVALID_PHONE_NUMBER", 0), 0u);
    const auto started = backend.post(
        BackendClient::mfa("mfaEnrollment:start"),
        {{"idToken", user["idToken"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}});
    ASSERT_EQ(started.status, 200);
    // Ties the two halves of the enrolment together: finalize must send it back along with the
    // code from the SMS.
    const auto session = started.body["phoneSessionInfo"]["sessionInfo"];
    // The trailing letter keeps this from matching a code made of digits. The same session is
    // finalized successfully just below, so one wrong attempt must not use it up.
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
    // Fatal on purpose, as the next check indexes the first entry.
    ASSERT_EQ(info.size(), 1u);
    // The account's own lookup shows the whole number; a first-factor sign-in only its end.
    EXPECT_EQ(info[0]["phoneInfo"], "+33612345678");

    // The password is right, yet the reply holds no ID token, merely a pending credential and the
    // enrolled factors to choose from.
    const auto challenge = backend.post(BackendClient::accounts("signInWithPassword"),
                                        {{"email", "grace@example.org"}, {"password", "secret-123"}});
    ASSERT_EQ(challenge.status, 200);
    EXPECT_FALSE(challenge.body.contains("idToken"));
    // The number has 11 digits: seven are masked and the last four shown, so the length is kept.
    EXPECT_EQ(challenge.body["mfaInfo"][0]["phoneInfo"], "+*******5678");
    const auto pending = challenge.body["mfaPendingCredential"];
    // Sends a new SMS for the chosen factor and opens a new phone session; the one from the
    // enrolment plays no part here.
    const auto sent = backend.post(BackendClient::mfa("mfaSignIn:start"),
                                   {{"mfaPendingCredential", pending},
                                    {"mfaEnrollmentId", challenge.body["mfaInfo"][0]["mfaEnrollmentId"]}});
    ASSERT_EQ(sent.status, 200);
    // Needs the pending credential from the first factor as well as the phone session and its
    // code. lastSmsCode has to be read after the start call, because the enrolment sent a code to
    // the same number.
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
    // The refreshed token is newly issued, but refreshing does not renew the time of the sign-in,
    // and that time is what enrolment looks at.
    const auto reply = backend.post(
        BackendClient::mfa("mfaEnrollment:start"),
        {{"idToken", result.body["id_token"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}});
    EXPECT_EQ(errorOf(reply), "CREDENTIAL_TOO_OLD_LOGIN_AGAIN");
}

// After deletion the unexpired ID token must fail, and the password sign-in must answer just as it
// does for an address that never had an account.
TEST_F(IdentityToolkitTest, DeleteRemovesTheAccount) {
    const auto user = backend.signUp("ivan@example.org");
    ASSERT_EQ(backend.post(BackendClient::accounts("delete"), {{"idToken", user["idToken"]}}).status, 200);
    EXPECT_EQ(errorOf(lookup(user["idToken"])), "INVALID_ID_TOKEN");
    EXPECT_EQ(errorOf(backend.post(BackendClient::accounts("signInWithPassword"),
                                   {{"email", "ivan@example.org"}, {"password", "secret-123"}})),
              "INVALID_LOGIN_CREDENTIALS");
}

// Runs the same requests against two backends that differ in enumeration protection, so that both
// sets of answers stay fixed.
TEST_F(IdentityToolkitTest, PasswordSignInAndResetTellNothingOfUnknownAddressesUnlessProtectionIsOff) {
    BackendOptions unprotected;
    unprotected.controlEnabled = true;
    unprotected.emailEnumerationProtection = false;
    // A second backend beside the fixture's. Accounts are not shared between them, which is why
    // the loop signs Judy up in both.
    BackendClient older(unprotected);
    // Holds the service by pointer so that one loop can drive either backend without copying it.
    const struct {
        const char* name;
        BackendClient* service;
        std::string wrongPassword;
        std::string unknownEmail;
        int resetStatus;
    } cases[] = {
        {"protected, the default", &backend, "INVALID_LOGIN_CREDENTIALS", "INVALID_LOGIN_CREDENTIALS", 200},
        {"unprotected project", &older, "INVALID_PASSWORD", "EMAIL_NOT_FOUND", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.service->signUp("judy@example.org", "right-password");
        const auto wrong = c.service->post(BackendClient::accounts("signInWithPassword"),
                                           {{"email", "judy@example.org"}, {"password", "wrong"}});
        EXPECT_EQ(wrong.status, 400);
        EXPECT_EQ(errorOf(wrong), c.wrongPassword);
        // Uses a password that is valid for Judy, so the refusal can depend on the address alone.
        EXPECT_EQ(errorOf(c.service->post(BackendClient::accounts("signInWithPassword"),
                                          {{"email", "nobody@example.org"}, {"password", "right-password"}})),
                  c.unknownEmail);

        const auto reset =
            c.service->post(BackendClient::accounts("sendOobCode"),
                            {{"requestType", "PASSWORD_RESET"}, {"email", "nobody@example.org"}});
        EXPECT_EQ(reset.status, c.resetStatus);
        // With protection on, the reply for an unknown address looks like a success and echoes the
        // address. The check after this branch shows that no mail was in fact sent; a null result
        // means there is none.
        if (c.resetStatus == 200) {
            EXPECT_EQ(reset.body["email"], "nobody@example.org");
        } else {
            EXPECT_EQ(errorOf(reset), "EMAIL_NOT_FOUND");
        }
        EXPECT_TRUE(c.service->lastEmail("nobody@example.org").is_null());
    }
}

// Disables an account, tries the ways into it, and then enables it again to see that its earlier
// tokens still work.
TEST_F(IdentityToolkitTest, ADisabledUserIsRefusedEverywhereUntilEnabledAgain) {
    const auto user = backend.signUp("kate@example.org", "right-password");
    // Made while the account is still enabled, so the case below tests the use of an earlier
    // token.
    const std::string customToken = backend.server->tokens().customToken(user["localId"]);
    // An unknown address is reported as 404, so a mistyped user in a control call does not pass
    // for success.
    EXPECT_EQ(disable({{"email", "nobody@example.org"}}).status, 404);
    ASSERT_EQ(disable({{"email", "kate@example.org"}}).status, 200);

    // The requests are sent while this array is being initialised, and the loop merely inspects
    // the replies. The array must therefore stay after the call that disables the user and before
    // the one that enables it.
    const struct {
        const char* name;
        BackendClient::Reply reply;
        std::string message;
    } cases[] = {
        {"password sign-in",
         backend.post(BackendClient::accounts("signInWithPassword"),
                      {{"email", "kate@example.org"}, {"password", "right-password"}}),
         "USER_DISABLED"},
        // Only someone who has the password learns that the account is disabled.
        {"wrong password",
         backend.post(BackendClient::accounts("signInWithPassword"),
                      {{"email", "kate@example.org"}, {"password", "wrong"}}),
         "INVALID_LOGIN_CREDENTIALS"},
        {"custom-token sign-in",
         backend.post(BackendClient::accounts("signInWithCustomToken"), {{"token", customToken}}),
         "USER_DISABLED"},
        {"token refresh", backend.refresh(user["refreshToken"]), "USER_DISABLED"},
        {"lookup with an earlier ID token", lookup(user["idToken"]), "USER_DISABLED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reply.status, 400);
        EXPECT_EQ(errorOf(c.reply), c.message);
    }
    // This endpoint answers an unusable token with 401, where the accounts endpoints use 400.
    EXPECT_EQ(backend.post("/auth/verify", {{"token", user["idToken"]}}).status, 401);

    // Names the user by uid this time, which covers the other way of addressing the control call.
    ASSERT_EQ(disable({{"uid", user["localId"]}}, false).status, 200);
    // Disabling suspends sessions without revoking them: both tokens date from before and work
    // again without a new sign-in.
    EXPECT_EQ(lookup(user["idToken"]).status, 200);
    EXPECT_EQ(backend.refresh(user["refreshToken"]).status, 200);
}

// The name is absent until it is set, and its accented letter checks that UTF-8 survives both the
// update reply and the stored value.
TEST_F(IdentityToolkitTest, UpdateStoresTheDisplayNameThatLookupGives) {
    const auto user = backend.signUp("liam@example.org");
    EXPECT_FALSE(lookup(user["idToken"]).body["users"][0].contains("displayName"));
    const auto updated = backend.post(BackendClient::accounts("update"),
                                      {{"idToken", user["idToken"]}, {"displayName", "Liam Ó Briain"}});
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(updated.body["displayName"], "Liam Ó Briain");
    EXPECT_EQ(lookup(user["idToken"]).body["users"][0]["displayName"], "Liam Ó Briain");
}

// Checks what a custom token creates, and that the first factor recorded in a session outlasts a
// refresh.
TEST_F(IdentityToolkitTest, ACustomTokenSignsInAnUnknownUidAsANewAccountWithTheCustomFirstFactor) {
    // No account has this uid yet; the sign-in creates one under exactly the uid in the token.
    const auto first = customTokenSignIn("made-by-the-service-1");
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(first.body["isNewUser"], true);
    EXPECT_EQ(first.body["localId"], "made-by-the-service-1");
    EXPECT_EQ(signInProvider(first.body["idToken"]), "custom");
    const auto found = lookup(first.body["idToken"]).body["users"][0];
    EXPECT_EQ(found["localId"], "made-by-the-service-1");
    // Such an account has no address, and the key is left out rather than sent empty.
    EXPECT_FALSE(found.contains("email"));

    // The same uid again finds the account made above, so it is no longer new.
    const auto again = customTokenSignIn("made-by-the-service-1");
    EXPECT_EQ(again.body["isNewUser"], false);
    // A refreshed token keeps the first factor of its session.
    const auto refreshed = backend.refresh(again.body["refreshToken"]);
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(signInProvider(refreshed.body["id_token"]), "custom");
    // The field is called project_id but carries the project number from the options.
    EXPECT_EQ(refreshed.body["project_id"], BackendOptions().projectNumber);
    // One character more than the 128 that Firebase allows for a uid. The token is properly
    // signed, so the refusal is about its content.
    EXPECT_EQ(errorOf(customTokenSignIn(std::string(129, 'u'))), "INVALID_CUSTOM_TOKEN");

    // The counterpart with a password, which shows that the provider follows the session and is
    // not fixed to one value.
    const auto password = backend.signUp("mona@example.org");
    EXPECT_EQ(signInProvider(password["idToken"]), "password");
    EXPECT_EQ(signInProvider(backend.refresh(password["refreshToken"]).body["id_token"]), "password");
}

// One account has two sessions here, and the answer differs by how the session began and not by
// who the user is.
TEST_F(IdentityToolkitTest, EnrolmentRefusesASessionThatBeganWithACustomToken) {
    const auto user = verifiedUser("nina@example.org");
    const auto custom = customTokenSignIn(user["localId"]);
    const std::string refused = "UNSUPPORTED_FIRST_FACTOR : MFA is not available for the given first factor.";
    EXPECT_EQ(errorOf(backend.post(BackendClient::mfa("mfaEnrollment:start"),
                                   {{"idToken", custom.body["idToken"]},
                                    {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}})),
              refused);
    // Session and code are made up, yet the refusal still names the first factor, so that check
    // has to come before the session is looked up.
    EXPECT_EQ(
        errorOf(backend.post(BackendClient::mfa("mfaEnrollment:finalize"),
                             {{"idToken", custom.body["idToken"]},
                              {"phoneVerificationInfo", {{"sessionInfo", "any"}, {"code", "123456"}}}})),
        refused);
    // The refused start must not have sent anything; an empty string means that the number got no
    // code.
    EXPECT_TRUE(backend.lastSmsCode("+33612345678").empty());
    // A password sign-in of the same account may enrol.
    EXPECT_EQ(
        backend
            .post(BackendClient::mfa("mfaEnrollment:start"),
                  {{"idToken", user["idToken"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}})
            .status,
        200);
}

// Tests the time formatter on fixed values first, then checks that a real enrolment reports its
// time in the same form.
TEST_F(IdentityToolkitTest, EnrolmentTimesAreWrittenInRfc3339) {
    // The values include the epoch itself, a leap day in a century year (2000 is divisible by 400)
    // and the last second of 2099, which lies beyond the range of a signed 32-bit counter.
    const struct {
        std::int64_t seconds;
        const char* text;
    } vectors[] = {{0, "1970-01-01T00:00:00Z"},
                   {951782400, "2000-02-29T00:00:00Z"},
                   {1797393373, "2026-12-16T03:56:13Z"},
                   {4102444799, "2099-12-31T23:59:59Z"}};
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.text);
        EXPECT_EQ(SecondFactor::rfc3339(v.seconds), v.text);
    }

    const auto user = verifiedUser("olive@example.org");
    const auto started = backend.post(
        BackendClient::mfa("mfaEnrollment:start"),
        {{"idToken", user["idToken"]}, {"phoneEnrollmentInfo", {{"phoneNumber", "+33612345678"}}}});
    // Read on both sides of the enrolment because the clock may pass into the next second in
    // between.
    const std::int64_t before = backend.server->clock().now();
    ASSERT_EQ(backend
                  .post(BackendClient::mfa("mfaEnrollment:finalize"),
                        {{"idToken", user["idToken"]},
                         {"phoneVerificationInfo",
                          {{"sessionInfo", started.body["phoneSessionInfo"]["sessionInfo"]},
                           {"code", backend.lastSmsCode("+33612345678")}}}})
                  .status,
              200);
    const std::int64_t after = backend.server->clock().now();
    const std::string enrolledAt = lookup(user["idToken"]).body["users"][0]["mfaInfo"][0]["enrolledAt"];
    // Accepts either reading: if the clock goes from 10 to 11 during the call, the stored time may
    // be either one.
    EXPECT_TRUE(enrolledAt == SecondFactor::rfc3339(before) || enrolledAt == SecondFactor::rfc3339(after))
        << enrolledAt;
}

// Builds a database with an older table layout by hand, opens it with the current backend and
// checks that its rows are still there and usable.
TEST_F(IdentityToolkitTest, ADataFolderFromBeforeKeepsItsAccountsFactorsAndSessions) {
    // The random suffix keeps runs on the same machine from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("qv-backend-" + TokenSigner::randomHex(6));
    std::filesystem::create_directories(folder);
    {
        // The tables as the stand-in made them before accounts could lack an e-mail.
        Database old(folder / "backend.sqlite");
        // The e-mail is NOT NULL here, and the table has no column for the disabled state. The
        // enclosing braces end the life of this connection before the backend opens the same file.
        old.execute("CREATE TABLE users (uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, "
                    "password_hash TEXT NOT NULL, email_verified INTEGER NOT NULL DEFAULT 0, "
                    "created_at INTEGER NOT NULL, valid_since INTEGER NOT NULL)");
        old.execute("CREATE TABLE second_factors (enrollment_id TEXT PRIMARY KEY, "
                    "uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE, phone TEXT NOT NULL, "
                    "display_name TEXT NOT NULL, enrolled_at INTEGER NOT NULL)");
        // Gets no row of its own; it is here so that a session started after reopening has to work
        // with a table that began in this form.
        old.execute("CREATE TABLE refresh_tokens (token_hash TEXT PRIMARY KEY, "
                    "uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE, auth_time INTEGER NOT NULL, "
                    "created_at INTEGER NOT NULL)");
        // The user goes in first because the factor refers to it. The values follow the column
        // order: an empty password hash, a verified address, the creation time, and 0 for
        // valid_since.
        old.execute("INSERT INTO users VALUES ('old-uid', 'paula@example.org', '', 1, 1700000000, 0)");
        old.execute(
            "INSERT INTO second_factors VALUES ('old-factor', 'old-uid', '+33600000042', '', 1700000000)");
    }
    BackendClient reopened(true, folder);
    // Read straight from the server's user store, so these checks do not depend on a sign-in.
    const auto user = reopened.server->users().byUid("old-uid");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, "paula@example.org");
    EXPECT_TRUE(user->emailVerified);
    // The old row had nothing to say about this, so it must come out as enabled.
    EXPECT_FALSE(user->disabled);
    // Factors refer to users with ON DELETE CASCADE, so an upgrade that deleted the old users rows
    // could take them along. This count guards against that.
    ASSERT_EQ(reopened.server->users().factors("old-uid").size(), 1u);
    // A custom token is used because the row has no password to sign in with.
    const auto session = reopened.post(BackendClient::accounts("signInWithCustomToken"),
                                       {{"token", reopened.server->tokens().customToken("old-uid")}});
    ASSERT_EQ(session.status, 200) << session.raw;
    EXPECT_EQ(reopened.refresh(session.body["refreshToken"]).status, 200);
    // An account made this way has no e-mail, which the old NOT NULL column would have rejected,
    // so this shows that the restriction is gone.
    EXPECT_EQ(reopened
                  .post(BackendClient::accounts("signInWithCustomToken"),
                        {{"token", reopened.server->tokens().customToken("new-uid")}})
                  .body["isNewUser"],
              true);
    // The server is stopped before its folder is removed, so that it is not still working on the
    // files being deleted.
    reopened.server->stop();
    std::filesystem::remove_all(folder);
}

} // namespace QV_UNIT_ID
} // namespace
