// The module's remote-configuration gates and App Check header over the real backend plugins, against the
// local backend in-process, driven from the backend's control interface.
#include "hosted_plugins_fixture.h"
#include "module_gates.h"

#include <QElapsedTimer>
#include <chrono>

using namespace std::chrono_literals;
using quorvantis::testing::ModuleGates;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

const std::string kFetchPath =
    "/firebaseremoteconfig.googleapis.com/v1/projects/quorvantis-app/namespaces/firebase:fetch";

// The remote configuration as the start brings it up, and the maintenance switch watched like the gate does.
class MaintenanceFixture : public quorvantis::testing::HostedPluginsFixture {
protected:
    explicit MaintenanceFixture(std::chrono::milliseconds updatePollInterval)
        : gates(module, options, updatePollInterval) {}

    ModuleGates gates;
    QList<bool> seen;

    void SetUp() override {
        runTask(gates.startRemoteConfig());
        gates.watchMaintenance([this](bool on) { seen << on; });
        ASSERT_TRUE(waitUntil([&] { return seen == QList<bool>{false}; }));
    }
    void setMaintenance(bool on) {
        ASSERT_EQ(backend.put("/control/remote-config", {{"maintenance_mode", on ? "true" : "false"}}).status,
                  200);
    }
};

// How a change made in the service reaches the switch.
struct ChangePath {
    const char* name;
    std::chrono::milliseconds updatePollInterval;
    bool forcedRefresh; // the maintenance screen's refresh; else the update stream alone
};

class MaintenanceSwitchTest : public MaintenanceFixture, public ::testing::WithParamInterface<ChangePath> {
protected:
    MaintenanceSwitchTest()
        : MaintenanceFixture(GetParam().updatePollInterval) {}
};

TEST_P(MaintenanceSwitchTest, FollowsTheServiceOnAndBackOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        const auto before = seen.size();
        setMaintenance(on);
        if (GetParam().forcedRefresh) {
            runTask(gates.refreshRemoteConfig());
        }
        ASSERT_TRUE(waitUntil([&] { return seen.size() > before && seen.last() == on; }));
        EXPECT_EQ(gates.readMaintenanceMode(), on);
    }
    if (!GetParam().forcedRefresh) {
        EXPECT_TRUE(gates.logged("[REMOTE CONFIG] Mise à jour temps réel reçue : maintenance_mode"));
        EXPECT_TRUE(gates.logged("[REMOTE CONFIG] Activation : true"));
    }
    // Unchanged values are no update: the switch is not read again.
    const auto settled = seen.size();
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(seen.size(), settled);
}

INSTANTIATE_TEST_SUITE_P(Paths, MaintenanceSwitchTest,
                         ::testing::Values(ChangePath{"UpdateStream", 50ms, false},
                                           ChangePath{"ForcedRefresh", 1h, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class MaintenancePollTest : public MaintenanceFixture {
protected:
    MaintenancePollTest()
        : MaintenanceFixture(50ms) {}
};

TEST_F(MaintenancePollTest, AFailedPollIsLoggedAndTheSwitchIsStillFollowed) {
    ASSERT_EQ(backend.post("/control/faults", {{"path", kFetchPath}, {"status", 503}}).status, 201);
    ASSERT_TRUE(
        waitUntil([&] { return gates.logged("[MAINTENANCE] Mises à jour Remote Config indisponibles : "); }));
    setMaintenance(true);
    ASSERT_TRUE(waitUntil([&] { return seen.last(); }));
}

class AppCheckHangTest : public quorvantis::testing::HostedPluginsFixture {
protected:
    static constexpr int kReplyDelayMs = 5600;

    ModuleGates gates{module, options, 1h};
};

TEST_F(AppCheckHangTest, AHangingExchangeGivesAnEmptyTokenAfterFiveSeconds) {
    runTask(gates.activateAppCheck());
    ASSERT_TRUE(gates.appCheckActivated());
    ASSERT_EQ(backend
                  .post("/control/faults",
                        {{"path", "/firebaseappcheck.googleapis.com/"}, {"delayMs", kReplyDelayMs}})
                  .status,
              201);
    QElapsedTimer elapsed;
    elapsed.start();
    const std::optional<QString> token = runTask(gates.getAppCheckToken());
    const qint64 waited = elapsed.elapsed();
    ASSERT_TRUE(token.has_value());
    EXPECT_TRUE(token->isEmpty());
    EXPECT_GE(waited, 4990);
    EXPECT_LT(waited, kReplyDelayMs);
    EXPECT_EQ(gates.appCheckReplies(), 0);

    // The late reply still arrives; the finished call ignores it and its token serves the next call.
    ASSERT_TRUE(waitUntil([&] { return gates.appCheckReplies() == 1; }, 3000));
    elapsed.restart();
    const std::optional<QString> next = runTask(gates.getAppCheckToken());
    EXPECT_LT(elapsed.elapsed(), 1000);
    ASSERT_TRUE(next.has_value());
    EXPECT_FALSE(next->isEmpty());
    EXPECT_EQ(gates.appCheckReplies(), 2);
}

} // namespace QV_UNIT_ID
} // namespace
