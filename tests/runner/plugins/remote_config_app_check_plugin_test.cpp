/*
 * Drives the remote-config and app-check clients over the fixture's channel pair, with the
 * in-process backend answering the plugins' requests. A test first shapes the backend through its
 * control endpoints, setting remote values or posting a fault for a path, then runs the client's
 * tasks to their end with runTask or failureOf. A posted fault is spent by the request that meets
 * it, which is why calls made after an expected failure can succeed without any clean-up. Fetched
 * remote values become readable through the typed getters once they are activated, so fetching and
 * activating are checked as separate steps.
 */
#include "hosted_plugins_fixture.h"

#include <QElapsedTimer>
#include <chrono>

namespace channels = quorvantis::channels;
namespace engine = quorvantis::engine;
namespace framework = quorvantis::framework;
namespace runner = quorvantis::runner;
using namespace std::chrono_literals;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

const std::string kFetchPath =
    "/firebaseremoteconfig.googleapis.com/v1/projects/quorvantis-app/namespaces/firebase:fetch";
const std::string kInstallationsPath =
    "/firebaseinstallations.googleapis.com/v1/projects/quorvantis-app/installations";

class RemoteConfigPluginTest : public quorvantis::testing::HostedPluginsFixture {
protected:
    // Base members are constructed before this one, so the plugins are on the host end, and module
    // and options are ready, when the client is made.
    framework::RemoteConfigClient config{module, options};

    void SetUp() override {
        // The source checks depend on this list: a key named here reads as "default" until a
        // remote value replaces it, and a key in neither place reads as "static".
        runTask(config.initialize());
        runTask(config.setDefaults(QCborMap{{QStringLiteral("maintenance_mode"), false},
                                            {QStringLiteral("min_build_number"), 0},
                                            {QStringLiteral("min_app_version"), QStringLiteral("1.0.0")}}));
    }
    void setRemote(const nlohmann::json& values) {
        // A failed ASSERT leaves this helper only; the calling test still runs on.
        ASSERT_EQ(backend.put("/control/remote-config", values).status, 200);
    }
};

TEST_F(RemoteConfigPluginTest, DefaultsThenFetchedValuesWithTypedReads) {
    EXPECT_FALSE(config.getBool("maintenance_mode"));
    EXPECT_EQ(config.getString("min_app_version"), "1.0.0");
    EXPECT_EQ(config.sourceOf("min_app_version"), "default");
    EXPECT_EQ(config.sourceOf("auth_native_login"), "static");

    // The values mix JSON texts with a number, and "On" checks that a boolean text need not be
    // "true" or lower case.
    setRemote(
        {{"maintenance_mode", "true"}, {"min_build_number", 335}, {"ratio", "0.25"}, {"flag_on", "On"}});
    // The first argument bounds a fetch, the second is the least time between fetches. Four hours
    // do not hold back the first fetch, since nothing has been fetched yet.
    runTask(config.setConfigSettings(10s, 4h));
    EXPECT_TRUE(runTask(config.fetchAndActivate()));
    // Each key is read as all three types. A value that does not fit the type gives false or zero
    // instead of an error: "true" read as an integer is 0, and 335 read as a boolean is false.
    const struct {
        const char* key;
        bool asBool;
        qint64 asInt;
        double asDouble;
        QString source;
    } reads[] = {
        {"maintenance_mode", true, 0, 0.0, "remote"},  {"min_build_number", false, 335, 335.0, "remote"},
        {"ratio", false, 0, 0.25, "remote"},           {"flag_on", true, 0, 0.0, "remote"},
        {"min_app_version", false, 0, 0.0, "default"}, {"absent_key", false, 0, 0.0, "static"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(config.getBool(r.key), r.asBool);
        EXPECT_EQ(config.getInt(r.key), r.asInt);
        EXPECT_DOUBLE_EQ(config.getDouble(r.key), r.asDouble);
        EXPECT_EQ(config.sourceOf(r.key), r.source);
    }
    // Nothing new: activation reports false.
    EXPECT_FALSE(runTask(config.activate()));
}

TEST_F(RemoteConfigPluginTest, MinimumIntervalKeepsTheLastFetch) {
    setRemote({{"maintenance_mode", false}});
    runTask(config.setConfigSettings(10s, 4h));
    runTask(config.fetchAndActivate());
    setRemote({{"maintenance_mode", true}});
    // The second change falls within the four hours, so nothing new is activated and the first
    // value, false, stays readable.
    EXPECT_FALSE(runTask(config.fetchAndActivate()));
    EXPECT_FALSE(config.getBool("maintenance_mode"));

    // A forced refresh sets the interval to 0, fetches, and restores the interval.
    runTask(config.setConfigSettings(10s, 0s));
    EXPECT_TRUE(runTask(config.fetchAndActivate()));
    EXPECT_TRUE(config.getBool("maintenance_mode"));
    runTask(config.setConfigSettings(10s, 4h));
    setRemote({{"maintenance_mode", false}});
    // With the interval back at four hours, the value just set to false goes unseen and the forced
    // one, true, remains.
    EXPECT_FALSE(runTask(config.fetchAndActivate()));
    EXPECT_TRUE(config.getBool("maintenance_mode"));
}

TEST_F(RemoteConfigPluginTest, FetchTimeOutEndsALateReply) {
    setRemote({{"maintenance_mode", true}});
    runTask(config.setConfigSettings(1s, 0s));
    // The reply is held for 3 s while the client allows 1 s.
    ASSERT_EQ(backend.post("/control/faults", {{"path", kFetchPath}, {"delayMs", 3000}}).status, 201);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto error = failureOf(config.fetchAndActivate());
    EXPECT_EQ(error.code(), "fetch-timeout");
    // 2500 ms lies between the 1 s time-out and the 3 s delay, so waiting for the late reply would
    // fail here.
    EXPECT_LT(elapsed.elapsed(), 2500);
    EXPECT_FALSE(config.getBool("maintenance_mode"));
    // The fault is spent, and the zero interval lets this fetch go out at once, although the
    // previous one has just failed.
    EXPECT_TRUE(runTask(config.fetchAndActivate()));
    EXPECT_TRUE(config.getBool("maintenance_mode"));
}

TEST_F(RemoteConfigPluginTest, TheTimeOutBoundsTheInstallationAndTheFetchTogether) {
    // Each call alone stays under the time-out; the fetch as a whole does not.
    runTask(config.setConfigSettings(1s, 0s));
    // 700 ms for the installation leaves 300 ms of the 1 s for the fetch, which needs 700. If each
    // call had its own full second, both would succeed after about 1400 ms.
    ASSERT_EQ(backend.post("/control/faults", {{"path", kInstallationsPath}, {"delayMs", 700}}).status, 201);
    ASSERT_EQ(backend.post("/control/faults", {{"path", kFetchPath}, {"delayMs", 700}}).status, 201);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(failureOf(config.fetchAndActivate()).code(), "fetch-timeout");
    // The limit is below the 1400 ms that both delays add up to.
    EXPECT_LT(elapsed.elapsed(), 1300);
}

TEST_F(RemoteConfigPluginTest, TheInstallationIsRegisteredOnceAndItsTokenKept) {
    // A zero interval makes the later fetches go to the backend; under a long one they could
    // succeed without needing the token.
    runTask(config.setConfigSettings(10s, 0s));
    runTask(config.fetch());
    // A second registration would meet this fault; fetches with the kept token need none.
    ASSERT_EQ(backend.post("/control/faults", {{"path", kInstallationsPath}, {"status", 500}}).status, 201);
    for (int fetch = 0; fetch < 2; ++fetch) {
        SCOPED_TRACE(fetch);
        EXPECT_NO_THROW(runTask(config.fetch()));
    }
}

TEST_F(RemoteConfigPluginTest, FaultsBecomeClearErrors) {
    runTask(config.setConfigSettings(10s, 0s));
    // Each case pairs one fault with the code the client must report: an error status, a body that
    // cannot be read, and a connection that ends without a reply are told apart.
    const struct {
        const char* name;
        nlohmann::json fault;
        QString code;
    } cases[] = {
        {"server error", {{"path", kFetchPath}, {"status", 500}}, "fetch-failed"},
        {"malformed body", {{"path", kFetchPath}, {"malformed", true}}, "internal-error"},
        {"dropped connection", {{"path", kFetchPath}, {"drop", true}}, "network-request-failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(backend.post("/control/faults", c.fault).status, 201);
        EXPECT_EQ(failureOf(config.fetch()).code(), c.code);
    }
    // The failures must not stick: runTask rethrows, so an error here fails the test.
    runTask(config.fetch());
}

TEST_F(RemoteConfigPluginTest, UpdateStreamReportsChangedKeys) {
    runTask(config.setConfigSettings(10s, 4h));
    // This sets the baseline against which the update stream finds changed keys.
    runTask(config.fetchAndActivate());
    // Declared before the subscription, so it outlives the callback that appends to it by
    // reference.
    QList<QStringList> updates;
    auto subscription =
        config.onConfigUpdated([&](const QStringList& keys) { updates.append(keys); }, {}, 50ms);
    setRemote({{"maintenance_mode", true}, {"update_url_windows", "https://x.example/u"}});
    ASSERT_TRUE(waitUntil([&] { return !updates.isEmpty(); }));
    // Both changes arrive in one event.
    EXPECT_EQ(updates.first(), (QStringList{"maintenance_mode", "update_url_windows"}));
    // The event does not activate anything by itself: activate() still reports something new, and
    // only then does the getter change.
    EXPECT_TRUE(runTask(config.activate()));
    EXPECT_TRUE(config.getBool("maintenance_mode"));

    // No change, no event.
    const auto seen = updates.size();
    // The condition never holds, so this just keeps the event loop turning for 300 ms, time enough
    // for an unwanted event to show.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(updates.size(), seen);
    subscription.cancel();
}

class AppCheckPluginTest : public quorvantis::testing::HostedPluginsFixture {
protected:
    framework::AppCheckClient appCheck{module, options};
};

TEST_F(AppCheckPluginTest, TokenOnDemandIsSentAndRecordedButNeverAuthenticates) {
    // Asking before activate() is an error of its own, so the order of the next two calls matters.
    EXPECT_EQ(failureOf(appCheck.getToken()).code(), "not-activated");
    runTask(appCheck.activate());
    const QString token = runTask(appCheck.getToken());
    ASSERT_FALSE(token.isEmpty());

    // The next exchange fails, so only the kept token can answer these calls; a fresh token would not
    // tell, since the stand-in mints the same bytes for the same claims within one second.
    ASSERT_EQ(
        backend.post("/control/faults", {{"path", "/firebaseappcheck.googleapis.com/"}, {"status", 500}})
            .status,
        201);
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(runTask(appCheck.getToken()), token);
    }

    backend.post("/support/report", {{"kind", "bug"}}, {{"X-Firebase-AppCheck", token.toStdString()}});
    const auto recorded = backend.get("/control/app-check/requests").body;
    // Checked before indexing; the report above is the single request that carried the header.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]["valid"], true);

    // A forced refresh does go to the exchange, and meets the fault.
    EXPECT_EQ(failureOf(appCheck.getToken(true)).code(), "token-error");
}

TEST_F(AppCheckPluginTest, ALifetimeThatIsNotAPlainNumberOfSecondsIsAMalformedReply) {
    runTask(appCheck.activate());
    // An exponent, a number beyond 64 bits, a sign, a word, a unit without digits and an empty
    // text: none is a plain count of seconds. The last also lacks the unit.
    for (const char* ttl : {"1e300s", "99999999999999999999s", "-5s", "NaNs", "s", ""}) {
        SCOPED_TRACE(ttl);
        // Status 200 with a usable token leaves the lifetime as the one thing that can be refused.
        ASSERT_EQ(
            backend
                .post("/control/faults", {{"path", "/firebaseappcheck.googleapis.com/"},
                                          {"status", 200},
                                          {"body", nlohmann::json({{"token", "t"}, {"ttl", ttl}}).dump()}})
                .status,
            201);
        // Forced, so that the call reaches the exchange and uses up this round's fault.
        const auto error = failureOf(appCheck.getToken(true));
        EXPECT_EQ(error.code(), "token-error");
        EXPECT_EQ(error.message(), "Malformed reply from the attestation service.");
    }
    // With the faults spent, a normal reply is accepted again.
    EXPECT_FALSE(runTask(appCheck.getToken(true)).isEmpty());
}

} // namespace QV_UNIT_ID
} // namespace
