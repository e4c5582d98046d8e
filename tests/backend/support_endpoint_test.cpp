/*
 * Posts support reports as a signed-up user and checks the status codes alone: 201 for an accepted
 * report, 400 for a malformed one, 401 without a session and 429 over the rate limit. The fixture
 * signs up a user before each test, bug() builds a valid report when its message is long enough,
 * and tests alter copies of it one field at a time.
 */
#include "backend_client.h"

#include <gtest/gtest.h>

using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

class SupportEndpointTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order: the sign-up needs backend, and idToken is read
    // out of session. Reordering them would use a member before it is built.
    BackendClient backend;
    nlohmann::json session = backend.signUp("support@example.org");
    std::string idToken = session["idToken"];

    int send(const nlohmann::json& report) {
        return backend.post("/support/report", report, BackendClient::bearer(idToken)).status;
    }
    static nlohmann::json bug(const std::string& message) {
        return {{"kind", "bug"},
                {"message", message},
                {"appVersion", "1.0.0+334"},
                {"platform", "linux"},
                {"locale", "fr"}};
    }
};

TEST_F(SupportEndpointTest, ValidatesTheReport) {
    nlohmann::json feedbackEmpty = bug("");
    feedbackEmpty["kind"] = "feedback";
    feedbackEmpty["rating"] = 5;
    nlohmann::json feedbackNoRating = feedbackEmpty;
    feedbackNoRating.erase("rating");
    nlohmann::json feedbackRatingSix = feedbackEmpty;
    feedbackRatingSix["rating"] = 6;
    nlohmann::json bugWithRating = bug("0123456789");
    bugWithRating["rating"] = 3;
    nlohmann::json otherKind = bug("0123456789");
    otherKind["kind"] = "question";
    nlohmann::json noLocale = bug("0123456789");
    noLocale.erase("locale");
    // 2000 one-byte and 2000 two-byte characters make 4000 characters in 6000 bytes. Acceptance
    // shows that the limit counts characters and not bytes.
    std::string longText(2000, 'a');
    for (int i = 0; i < 2000; ++i) {
        longText += "\u00e9";
    }
    const struct {
        const char* name;
        nlohmann::json report;
        int status;
    } cases[] = {
        {"bug of ten characters", bug("0123456789"), 201},
        {"bug of nine characters once trimmed", bug("   012345678   "), 400},
        {"feedback with empty text and five stars", feedbackEmpty, 201},
        {"feedback without stars", feedbackNoRating, 400},
        {"feedback with six stars", feedbackRatingSix, 400},
        {"bug with a rating", bugWithRating, 400},
        {"unknown kind", otherKind, 400},
        {"missing locale", noLocale, 400},
        {"4000 characters, half of them two bytes long", bug(longText), 201},
        {"4001 characters", bug(std::string(4001, 'a')), 400},
    };
    // Rows run in order against one user. The ninth is still accepted after eight sends, so
    // refused reports do not use up the allowance of five that the next test checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c.report), c.status);
    }
}

TEST_F(SupportEndpointTest, NeedsASignedInUserAndLimitsTheRate) {
    EXPECT_EQ(backend.post("/support/report", bug("0123456789")).status, 401);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(send(bug("report number " + std::to_string(i))), 201);
    }
    const auto limited = backend.post("/support/report", bug("one too many"), BackendClient::bearer(idToken));
    EXPECT_EQ(limited.status, 429);
    // Moves the server one second past an hour, after which reports are accepted again. send()
    // reads the idToken member at each call, so assigning the refreshed token is enough.
    backend.server->clock().advance(3601);
    idToken = backend.refresh(session["refreshToken"]).body["id_token"];
    EXPECT_EQ(send(bug("an hour later")), 201);
}

} // namespace QV_UNIT_ID
} // namespace
