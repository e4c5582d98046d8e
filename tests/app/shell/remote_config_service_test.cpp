/*
 * Exercises the remote configuration service, the maintenance stream built on it and the refresher
 * that triggers it, all without a network. A fake source keeps fetched values apart from active
 * ones, so a test can tell whether an activation really took place. Updates reach the stream in
 * two ways, through the source's real-time callback and through the service's refresh signal, and
 * the tests wait for each value because delivery is asynchronous. The refresher tests replace the
 * refresh itself with a counting coroutine and drive it by direct calls or by a fake application
 * lifecycle.
 */
#include "../../support/await_task.h"
#include "../../support/fake_app_lifecycle.h"
#include "../../support/wait_until.h"
#include "errors/app_exception.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/remote_config/maintenance_refresher.h"
#include "shell/remote_config/remote_config_providers.h"
#include "shell/remote_config/remote_config_service.h"
#include "state/provider_container.h"

#include <QCoroTimer>
#include <QHash>
#include <QVariant>
#include <algorithm>
#include <gtest/gtest.h>

using namespace quorvantis::shell;
using quorvantis::framework::AppException;
using quorvantis::framework::state::ProviderContainer;
using quorvantis::framework::state::ProviderSubscription;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Reads see only the active values; a change to fetched stays invisible until activate or
// fetchAndActivate copies it over. The fail flags make single operations throw, so each failure
// path can be tested alone.
class FakeRemoteConfig : public RemoteConfigSource {
public:
    class FakeUpdates : public Updates {
    public:
        explicit FakeUpdates(FakeRemoteConfig& owner)
            : m_owner(owner) {}
        // Ending the subscription empties the callback, so a test can see from onUpdate whether
        // anyone is listening. The owner must outlive this object, since the destructor writes to
        // it.
        ~FakeUpdates() override { m_owner.onUpdate = {}; }

    private:
        FakeRemoteConfig& m_owner;
    };

    bool getBool(const QString& key) const override {
        if (failReads) {
            throw AppException("lecture refusée");
        }
        // A missing key gives an invalid QVariant, which reads as false here, as 0 in getInt and
        // as an empty string in getString.
        return active.value(key).toBool();
    }
    qint64 getInt(const QString& key) const override { return active.value(key).toLongLong(); }
    QString getString(const QString& key) const override { return active.value(key).toString(); }
    QCoro::Task<> setConfigSettings(std::chrono::seconds timeout, std::chrono::seconds interval) override {
        // Recorded as "timeout/interval" in seconds, in call order, so a test can check both the
        // values and their sequence.
        settings << QStringLiteral("%1/%2").arg(timeout.count()).arg(interval.count());
        co_return;
    }
    QCoro::Task<bool> fetchAndActivate() override {
        if (failFetch) {
            throw AppException("hors ligne");
        }
        // Replaces the whole set instead of merging: a key present only in active is gone
        // afterwards.
        active = fetched;
        co_return true;
    }
    QCoro::Task<bool> activate() override {
        if (failActivate) {
            throw AppException("activation refusée");
        }
        active = fetched;
        co_return true;
    }
    // The error callback is dropped, so errors in these tests come from throwing operations and
    // not from the source's own error channel.
    std::unique_ptr<Updates> listenForUpdates(OnUpdate update, OnError) override {
        onUpdate = std::move(update);
        return std::make_unique<FakeUpdates>(*this);
    }

    QHash<QString, QVariant> active;
    QHash<QString, QVariant> fetched;
    QStringList settings;
    bool failReads = false;
    bool failFetch = false;
    bool failActivate = false;
    OnUpdate onUpdate;
};

TEST(RemoteConfigService, UpdateGateDecidesByTheInstalledBuild) {
    // An update is required only when the installed build parses as a number below a positive
    // minimum. Spaces around the number are ignored, so " 334 " against 335 is required, while an
    // empty or non-numeric build lets the user through. Equal builds pass, and a minimum of 0 or
    // -1 demands nothing.
    struct Case {
        const char* installed;
        qint64 minimum;
        bool required;
    } cases[] = {{"334", 0, false},    {"1", 0, false},  {"334", 335, true},  {"334", 334, false},
                 {" 334 ", 335, true}, {"", 335, false}, {"abc", 335, false}, {"334", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " / " + std::to_string(c.minimum));
        EXPECT_EQ(RemoteConfigService::isUpdateRequired(c.installed, c.minimum), c.required);
    }
    FakeRemoteConfig source;
    source.active.insert("min_build_number", 334);
    QStringList log;
    RemoteConfigService service(source, [&](const QString& line) { log << line; });
    EXPECT_FALSE(service.checkUpdateRequired("334"));
    EXPECT_EQ(log.last(), "[UPDATE_GATE] Build installé=334, minimum exigé=334 → OK");
    // The same service sees the new minimum at once, so the value is read from the source on each
    // check and not kept from construction.
    source.active.insert("min_build_number", 335);
    EXPECT_TRUE(service.checkUpdateRequired("334"));
    EXPECT_EQ(log.last(), "[UPDATE_GATE] Build installé=334, minimum exigé=335 → mise à jour requise");
}

TEST(RemoteConfigService, AForcedRefreshRestoresTheSettingsAndSignalsEvenWhenItFails) {
    FakeRemoteConfig source;
    QStringList log;
    RemoteConfigService service(source, [&](const QString& line) { log << line; });
    int signals_ = 0;
    QObject::connect(&service, &RemoteConfigService::refreshSignal, [&] { ++signals_; });

    awaitTask(service.forceRemoteConfigRefresh());
    // The interval drops to 0 so that the fetch is not held back by the minimum fetch interval,
    // then returns to 14400 seconds, four hours.
    EXPECT_EQ(source.settings, (QStringList{"10/0", "10/14400"}));
    EXPECT_EQ(log.last(), "[REMOTE CONFIG] Rafraîchissement forcé : true");

    source.failFetch = true;
    EXPECT_THROW(awaitTask(service.forceRemoteConfigRefresh()), AppException);
    // The normal interval is back although the fetch threw; otherwise later fetches would keep
    // running without a limit.
    EXPECT_EQ(source.settings.last(), "10/14400");
    // One signal for the successful refresh and one for the failed one, so listeners read again in
    // both cases.
    EXPECT_EQ(signals_, 2);

    // A failed read counts as no maintenance, so a broken configuration cannot lock users out.
    source.failReads = true;
    EXPECT_FALSE(service.readMaintenanceMode());
    EXPECT_EQ(log.last(), "[MAINTENANCE] Lecture impossible, pas de maintenance : lecture refusée");
}

// The maintenance stream over the fake source, followed as the start-screen gate does.
class MaintenanceStream : public ::testing::Test {
protected:
    void follow() {
        subscription = container.listen(
            maintenanceModeProvider,
            [this](const auto*, const auto& value) {
                // States without a value are skipped, so seen holds just the delivered values, in
                // order.
                if (value.hasValue()) {
                    seen << value.requireValue();
                }
            },
            true);
    }

    FakeRemoteConfig source;
    RemoteConfigService service{source, [](const QString&) {
                                }};
    ProviderContainer container{{remoteConfigServiceProvider.overrideWithValue(&service)}};
    QList<bool> seen;
    // Declared last and so destroyed first, while the container, the service and the source it
    // depends on still exist.
    ProviderSubscription subscription;
};

TEST_F(MaintenanceStream, FollowsUpdatesAndRefreshes) {
    source.active.insert("maintenance_mode", true);
    follow();
    ASSERT_TRUE(waitUntil([&] { return seen == QList<bool>{true}; }));

    // Only the fetched set changes, so a second value of false proves that the update was
    // activated before the read.
    source.fetched.insert("maintenance_mode", false);
    ASSERT_TRUE(source.onUpdate);
    source.onUpdate({"maintenance_mode"});
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_FALSE(seen.last());

    source.fetched.insert("maintenance_mode", true);
    awaitTask(service.forceRemoteConfigRefresh());
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 3; }));
    EXPECT_TRUE(seen.last());
}

// A real-time update whose activation fails is an error of the update stream: logged, and the stream
// still follows the next refresh.
TEST_F(MaintenanceStream, LogsAFailedActivationAndGoesOn) {
    source.active.insert("maintenance_mode", true);
    source.fetched.insert("maintenance_mode", false);
    // Affects activate alone; fetchAndActivate still works, which lets the forced refresh at the
    // end of the test succeed.
    source.failActivate = true;
    follow();
    ASSERT_TRUE(waitUntil([&] { return seen == QList<bool>{true}; }));

    // Searches the shared logger because the fixture's service discards its own log lines. Only
    // the end of each line is compared, since text precedes the message.
    const auto failureLogged = [] {
        const auto logged = DiagnosticLogger::shared().pendingLines();
        return std::any_of(logged.begin(), logged.end(), [](const QString& line) {
            return line.endsWith(
                "] [MAINTENANCE] Mises à jour Remote Config indisponibles : activation refusée");
        });
    };
    ASSERT_TRUE(source.onUpdate);
    source.onUpdate({"maintenance_mode"});
    ASSERT_TRUE(waitUntil(failureLogged));
    EXPECT_EQ(seen, QList<bool>{true}) << "the failed activation changed nothing";

    awaitTask(service.forceRemoteConfigRefresh());
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_FALSE(seen.last());
}

TEST(MaintenanceRefresher, RunsOneRefreshAtATimeAndLogsFailures) {
    int started = 0;
    QStringList log;
    quorvantis::testing::FakeAppLifecycle lifecycle;
    MaintenanceRefresher refresher(
        [&]() -> QCoro::Task<> {
            ++started;
            // Keeps the first refresh suspended while the second call is made, so the two really
            // overlap.
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            throw AppException("délai dépassé");
        },
        [&](const QString& line) { log << line; }, lifecycle, std::chrono::hours(1));
    auto first = refresher.refreshRemoteConfig();
    auto second = refresher.refreshRemoteConfig();
    // The second call returns finished at once instead of queueing or waiting for the first.
    EXPECT_TRUE(second.isReady());
    ASSERT_TRUE(waitUntil([&] { return first.isReady(); }));
    EXPECT_EQ(started, 1);
    // The exception is turned into one log line, and the busy flag is cleared despite the failure,
    // so later refreshes are not blocked.
    EXPECT_EQ(log, QStringList{"[MAINTENANCE] Rafraîchissement Remote Config impossible : délai dépassé"});
    EXPECT_FALSE(refresher.refreshBusy());
}

TEST(MaintenanceRefresher, RefreshesOnEveryReturnToTheForegroundOnly) {
    int started = 0;
    quorvantis::testing::FakeAppLifecycle lifecycle;
    MaintenanceRefresher refresher(
        [&]() -> QCoro::Task<> {
            ++started;
            co_return;
        },
        [](const QString&) {}, lifecycle, std::chrono::hours(1));
    lifecycle.moveTo(quorvantis::framework::AppLifecycle::State::paused);
    EXPECT_EQ(started, 0) << "neither inactive, hidden nor paused refreshes";
    lifecycle.moveTo(quorvantis::framework::AppLifecycle::State::resumed);
    EXPECT_EQ(started, 1);
    // Reporting resumed again without leaving it still refreshes: each report counts, not just a
    // change of state.
    lifecycle.report(quorvantis::framework::AppLifecycle::State::resumed);
    EXPECT_EQ(started, 2);
}

} // namespace QV_UNIT_ID
} // namespace
