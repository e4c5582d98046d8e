/*
 * Drives the test backend over HTTP through its Remote Config and App Check routes, using the
 * /control routes to set values, mint tokens and read back what was recorded. Each test builds its
 * own BackendClient and carries ids and tokens from one reply into the next request, so the order
 * of calls matters. The same request is sent again after a single change, which ties the change in
 * the answer to that one cause. Time passes by moving the server's clock, not by waiting.
 */
#include "backend_client.h"

#include <gtest/gtest.h>

using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

const std::string kInstallations =
    "/firebaseinstallations.googleapis.com/v1/projects/quorvantis-local/installations";
const std::string kFetch =
    "/firebaseremoteconfig.googleapis.com/v1/projects/quorvantis-local/namespaces/firebase:fetch";
const std::string kExchange =
    "/firebaseappcheck.googleapis.com/v1/projects/quorvantis-local/apps/1:42:linux:abc:";

TEST(RemoteConfigService, FetchGivesTheValuesTheControlInterfaceSet) {
    BackendClient backend;
    const auto installation = backend.post(
        kInstallations, {{"fid", "fid-1"}, {"appId", "1:42:linux:abc"}, {"authVersion", "FIS_v2"}});
    ASSERT_EQ(installation.status, 200);
    const std::string token = installation.body["authToken"]["token"];
    // The token was issued to fid-1, so the id and the token must stay together. This one body is
    // posted unchanged three times, which leaves the control calls in between as the only
    // difference.
    const nlohmann::json fetch = {
        {"appInstanceId", "fid-1"}, {"appInstanceIdToken", token}, {"appId", "1:42:linux:abc"}};

    const auto empty = backend.post(kFetch, fetch);
    ASSERT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body["state"], "EMPTY_CONFIG");

    ASSERT_EQ(backend
                  .put("/control/remote-config", {{"maintenance_mode", true},
                                                  {"min_build_number", 335},
                                                  {"update_url_windows", "https://x.example/u"}})
                  .status,
              200);
    const auto full = backend.post(kFetch, fetch);
    EXPECT_EQ(full.body["state"], "UPDATE");
    // Entries come back as strings whatever type was set: true becomes "true" and 335 becomes
    // "335".
    EXPECT_EQ(full.body["entries"], (nlohmann::json{{"maintenance_mode", "true"},
                                                    {"min_build_number", "335"},
                                                    {"update_url_windows", "https://x.example/u"}}));
    // A null value removes that key. The removal must also give a new templateVersion, compared
    // below with the one from the full answer.
    backend.put("/control/remote-config", {{"update_url_windows", nullptr}});
    const auto later = backend.post(kFetch, fetch);
    EXPECT_FALSE(later.body["entries"].contains("update_url_windows"));
    EXPECT_NE(later.body["templateVersion"], full.body["templateVersion"]);

    // Each body breaks one half of the pair: fid-2 carries the token of fid-1, and fid-1 carries a
    // token that was never issued. Both must give 403.
    nlohmann::json otherInstallation = fetch;
    otherInstallation["appInstanceId"] = "fid-2";
    nlohmann::json forged = fetch;
    forged["appInstanceIdToken"] = "x.y.z";
    for (const auto& body : {otherInstallation, forged}) {
        EXPECT_EQ(backend.post(kFetch, body).status, 403);
    }
}

TEST(AppCheckService, ExchangesGiveShortLivedTokensAndRequestsAreRecorded) {
    BackendClient backend;
    const auto debug = backend.post(kExchange + "exchangeDebugToken", {{"debugToken", "d3bug"}});
    ASSERT_EQ(debug.status, 200);
    EXPECT_EQ(debug.body["ttl"], "3600s");
    EXPECT_EQ(backend.post(kExchange + "exchangeDebugToken", {{"debugToken", ""}}).status, 403);

    // This custom token is minted for another app than the one in the exchange path, hence 403.
    // The same steps with the matching app give 200 below.
    const auto minted = backend.post("/control/app-check/custom-token", {{"appId", "1:42:linux:other"}});
    EXPECT_EQ(
        backend.post(kExchange + "exchangeCustomToken", {{"customToken", minted.body["customToken"]}}).status,
        403);
    const auto rightApp = backend.post("/control/app-check/custom-token", {{"appId", "1:42:linux:abc"}});
    EXPECT_EQ(backend.post(kExchange + "exchangeCustomToken", {{"customToken", rightApp.body["customToken"]}})
                  .status,
              200);

    const std::string token = debug.body["token"];
    backend.post("/auth/verify", {{"token", "x"}}, {{"X-Firebase-AppCheck", token}});
    backend.post("/auth/verify", {{"token", "x"}}, {{"X-Firebase-AppCheck", ""}});
    backend.post("/auth/verify", {{"token", "x"}});
    // The header never authenticates: a valid App Check token alone is no session.
    EXPECT_EQ(backend.post("/account/delete", nullptr, {{"X-Firebase-AppCheck", token}}).status, 401);
    // The token's ttl is 3600 seconds, so 3601 puts the clock just past its end. The same string
    // is then sent once more and must count as present but no longer valid.
    backend.server->clock().advance(3601);
    backend.post("/auth/verify", {{"token", "x"}}, {{"X-Firebase-AppCheck", token}});

    const auto recorded = backend.get("/control/app-check/requests").body;
    // This has to be an ASSERT: the loop below indexes the five rows of expected by the number of
    // recorded requests.
    ASSERT_EQ(recorded.size(), 5u);
    // Rows are {present, valid} in sending order: live token, empty header, no header, the refused
    // /account/delete, expired token. An empty header counts as absent, and a request answered
    // with 401 is still recorded.
    const bool expected[][2] = {{true, true}, {false, false}, {false, false}, {true, true}, {true, false}};
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorded[i]["present"], expected[i][0]);
        EXPECT_EQ(recorded[i]["valid"], expected[i][1]);
    }
}

} // namespace QV_UNIT_ID
} // namespace
