/*
 * Checks the steps that lead to a location: is the service on, is the permission there, must it be
 * asked for, and then the position itself. ScriptedGeolocator answers these questions from its
 * fields and counts them, which shows where the walk stopped. The later tests put the real plugin
 * on the hub's host end and a plain Geolocator on its module end, so the same call crosses the
 * messenger. Failures are compared by their message, through failureOf.
 */
#include "await_task.h"
#include "errors/app_exception.h"
#include "geolocator/geolocator_plugin.h"
#include "localisation/localisation.h"
#include "messenger_hub.h"
#include "notarisation/capture/capture_location.h"
#include "platform/platform_exception.h"

#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using fw::LocationPermission;
using quorvantis::notarisation::captureLocation;
using quorvantis::notarisation::GpsSnapshot;
using quorvantis::testing::awaitTask;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

// A location facility whose answers the test sets and whose questions it counts.
class ScriptedGeolocator : public fw::Geolocator {
public:
    // The messenger only satisfies the base class: the four overrides below answer from the fields
    // and send nothing through it.
    ScriptedGeolocator(quorvantis::channels::BinaryMessenger& messenger)
        : Geolocator(messenger) {}

    bool serviceOn = true;
    LocationPermission state = LocationPermission::whileInUse;
    // What a request returns, kept apart from what the check returns, so a row can start denied
    // and end granted.
    LocationPermission answer = LocationPermission::whileInUse;
    int permissionChecks = 0;
    int permissionRequests = 0;
    int positionRequests = 0;
    std::chrono::milliseconds askedLimit{0};

    QCoro::Task<bool> isLocationServiceEnabled() override { co_return serviceOn; }
    QCoro::Task<LocationPermission> checkPermission() override {
        ++permissionChecks;
        co_return state;
    }
    QCoro::Task<LocationPermission> requestPermission() override {
        ++permissionRequests;
        co_return answer;
    }
    // Keeps the limit it was given, so a test can see which one the caller passed down, and
    // completes at once without waiting for it.
    QCoro::Task<fw::GeoPosition> getCurrentPosition(std::chrono::milliseconds timeLimit) override {
        ++positionRequests;
        askedLimit = timeLimit;
        co_return fw::GeoPosition{45.764, 4.8357, 170, 12, true, 1800000000000};
    }
};

// The failure's message, or "" when a snapshot came.
template <typename T> std::string failureOf(QCoro::Task<T> task) {
    // The text is copied into the returned string while the exception still exists. The snapshot
    // itself is dropped, so a test that needs it awaits the task directly.
    try {
        awaitTask(std::move(task));
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

class CaptureLocationTest : public ::testing::Test {
protected:
    // Declared before the messenger, which is built from one of its ends: members are made in this
    // order and destroyed in the reverse one.
    quorvantis::engine::MessengerHub hub;
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
};

// Only denied leads to a request. The rows that start with a usable state carry denied as the
// answer, so a needless request would turn into a failure. Undetermined lets the walk go on, both
// from the check and after a request; just the two denied states stop it.
TEST_F(CaptureLocationTest, AsksThePermissionOnlyWhenItIsDenied) {
    const struct {
        const char* name;
        bool serviceOn;
        LocationPermission state;
        LocationPermission answer;
        const char* failure;
        int checks;
        int requests;
    } cases[] = {
        {"service off", false, LocationPermission::whileInUse, LocationPermission::whileInUse,
         "LOCATION_SERVICES_DISABLED", 0, 0},
        {"denied forever", true, LocationPermission::deniedForever, LocationPermission::whileInUse,
         "LOCATION_PERMISSION_DENIED_FOREVER", 1, 0},
        {"denied, then refused", true, LocationPermission::denied, LocationPermission::denied,
         "LOCATION_PERMISSION_DENIED", 1, 1},
        {"denied, then refused for ever", true, LocationPermission::denied, LocationPermission::deniedForever,
         "LOCATION_PERMISSION_DENIED_FOREVER", 1, 1},
        {"denied, then granted", true, LocationPermission::denied, LocationPermission::whileInUse, "", 1, 1},
        {"denied, then undetermined", true, LocationPermission::denied, LocationPermission::unableToDetermine,
         "", 1, 1},
        {"while in use", true, LocationPermission::whileInUse, LocationPermission::denied, "", 1, 0},
        {"always", true, LocationPermission::always, LocationPermission::denied, "", 1, 0},
        {"undetermined", true, LocationPermission::unableToDetermine, LocationPermission::denied, "", 1, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new one for each row, so its counters start at zero.
        ScriptedGeolocator geolocator(module);
        geolocator.serviceOn = row.serviceOn;
        geolocator.state = row.state;
        geolocator.answer = row.answer;
        EXPECT_EQ(failureOf(captureLocation(geolocator)), row.failure);
        EXPECT_EQ(geolocator.permissionChecks, row.checks);
        EXPECT_EQ(geolocator.permissionRequests, row.requests);
        // The position is asked for once when there is no failure, and not at all when an earlier
        // step has failed.
        EXPECT_EQ(geolocator.positionRequests, std::string(row.failure).empty() ? 1 : 0);
    }
}

// The position carries a sixth value which the snapshot has no place for. No limit is passed here,
// so the 8000 ms seen by the facility are captureLocation's own default.
TEST_F(CaptureLocationTest, GivesTheFixWithItsSimulationFlagWithinEightSeconds) {
    ScriptedGeolocator geolocator(module);
    EXPECT_EQ(awaitTask(captureLocation(geolocator)), (GpsSnapshot{45.764, 4.8357, 170, 12, true}));
    EXPECT_EQ(geolocator.askedLimit, 8000ms);
}

TEST_F(CaptureLocationTest, TheFailuresReadAsTextsOfTheirOwn) {
    fw::Localisation texts(QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString());
    texts.initialise();
    for (const char* code :
         {"LOCATION_SERVICES_DISABLED", "LOCATION_PERMISSION_DENIED", "LOCATION_PERMISSION_DENIED_FOREVER"}) {
        SCOPED_TRACE(code);
        const QString shown = texts.displayText(fw::AppException(QString::fromLatin1(code)));
        // A text equal to the code would mean that the user sees the bare code in place of a
        // sentence.
        EXPECT_NE(shown, QString::fromLatin1(code));
        EXPECT_FALSE(shown.isEmpty());
    }
}

// The real plugin over Qt's NMEA source and recorded files.
TEST_F(CaptureLocationTest, ReadsARecordedFixThroughThePlugin) {
    // The plugin has to exist before the question is sent and until it is answered, as it is what
    // replies on the host end.
    quorvantis::runner::GeolocatorPlugin plugin(
        hub.hostEnd(), {QStringLiteral("nmea"),
                        {{QStringLiteral("nmea.source"),
                          QStringLiteral(QV_SOURCE_DIR "/tests/data/geolocation/paris_fix.nmea")}}});
    fw::Geolocator geolocator(module);
    const GpsSnapshot snapshot = awaitTask(captureLocation(geolocator));
    // NMEA writes degrees and minutes, so the value comes out of a division: 48 degrees and 51.396
    // minutes are 48 + 51.396 / 60 = 48.8566. The tolerance of 1e-4 degrees is about 11 metres of
    // latitude.
    EXPECT_NEAR(snapshot.latitude, 48.8566, 1e-4);
    EXPECT_NEAR(snapshot.longitude, 2.3424, 1e-4);
    EXPECT_FALSE(snapshot.isMocked);
}

// An unknown source name does not fail the plugin's construction; it shows as a service that is
// off, which ends the walk at its first step.
TEST_F(CaptureLocationTest, WithoutASourceTheServiceIsOff) {
    quorvantis::runner::GeolocatorPlugin plugin(hub.hostEnd(), {QStringLiteral("no-such-source"), {}});
    fw::Geolocator geolocator(module);
    EXPECT_EQ(failureOf(captureLocation(geolocator)), "LOCATION_SERVICES_DISABLED");
}

// The 300 ms replace the default of 8 s to keep the wait short. The time-out reaches the caller as
// the platform's own exception, not as one of the LOCATION codes, and any other type would escape
// the catch and fail the test.
TEST_F(CaptureLocationTest, ASilentSourceFailsWithTheFacilitysTimeOut) {
    quorvantis::runner::GeolocatorPlugin plugin(
        hub.hostEnd(), {QStringLiteral("nmea"),
                        {{QStringLiteral("nmea.source"),
                          QStringLiteral(QV_SOURCE_DIR "/tests/data/geolocation/no_fix.nmea")}}});
    fw::Geolocator geolocator(module);
    try {
        awaitTask(captureLocation(geolocator, 300ms));
        ADD_FAILURE() << "a position arrived";
    } catch (const fw::PlatformException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("timeout"));
    }
}

} // namespace QV_UNIT_ID
} // namespace
