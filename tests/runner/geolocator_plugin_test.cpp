/*
 * Feeds a geolocation plugin with recorded NMEA files and reads the results through the channel
 * client. The fixture holds the hub and the client, while each test builds its own plugin with the
 * source it needs, before the first request is sent. That plugin is a local, so it is gone before
 * the hub it is attached to. A missing fix and a missing source are told apart by the error code
 * of the exception.
 */
#include "../support/await_task.h"
#include "geolocator/geolocator_plugin.h"
#include "messenger_hub.h"
#include "platform/geolocator.h"
#include "platform/platform_exception.h"

#include <QDateTime>
#include <gtest/gtest.h>

using quorvantis::framework::Geolocator;
using quorvantis::framework::GeoPosition;
using quorvantis::framework::LocationPermission;
using quorvantis::framework::PlatformException;
using quorvantis::runner::GeolocatorPlugin;
using quorvantis::runner::GeolocatorPluginConfig;
using quorvantis::testing::awaitTask;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

// The NMEA source of Qt Positioning over a recorded file, so no GPS or GeoClue is needed.
GeolocatorPluginConfig nmeaFile(const char* name) {
    // The first field names the Qt Positioning source and the second holds its parameters.
    // Adjacent literals are joined at compile time, and the file name is appended at run time.
    return {
        QStringLiteral("nmea"),
        {{QStringLiteral("nmea.source"), QStringLiteral(QV_SOURCE_DIR "/tests/data/geolocation/") + name}}};
}

class GeolocatorPluginTest : public ::testing::Test {
protected:
    quorvantis::engine::MessengerHub hub;
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    Geolocator geolocator{module};
};

TEST_F(GeolocatorPluginTest, ARecordedFixGivesItsPositionAndNoSimulationFlag) {
    GeolocatorPlugin plugin(hub.hostEnd(), nmeaFile("paris_fix.nmea"));
    EXPECT_TRUE(awaitTask(geolocator.isLocationServiceEnabled()));
    const GeoPosition position = awaitTask(geolocator.getCurrentPosition(8s));
    // 48°51.396' N, 2°20.544' E at 35.2 m, give or take the file's later fixes.
    EXPECT_NEAR(position.latitude, 48.8566, 1e-4);
    // Minutes are divided by 60: 2 + 20.544 / 60 = 2.3424. The tolerance of 1e-4 degrees is about
    // 11 m along a meridian.
    EXPECT_NEAR(position.longitude, 2.3424, 1e-4);
    // Accepts 35.15 to 35.65 m, which takes in the first fix and small changes after it.
    EXPECT_NEAR(position.altitude, 35.4, 0.25);
    EXPECT_FALSE(position.isMocked);
    // The day is read in UTC, because local time could shift it on some machines.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(position.timestamp, Qt::UTC).date(), QDate(2026, 12, 16));
}

TEST_F(GeolocatorPluginTest, PermissionReadsGrantedWhileInUse) {
    GeolocatorPlugin plugin(hub.hostEnd(), nmeaFile("paris_fix.nmea"));
    EXPECT_EQ(awaitTask(geolocator.checkPermission()), LocationPermission::whileInUse);
    EXPECT_EQ(awaitTask(geolocator.requestPermission()), LocationPermission::whileInUse);
}

TEST_F(GeolocatorPluginTest, ASourceWithoutAFixTimesOut) {
    GeolocatorPlugin plugin(hub.hostEnd(), nmeaFile("no_fix.nmea"));
    // The service counts as enabled once the source exists, even though it never yields a fix.
    EXPECT_TRUE(awaitTask(geolocator.isLocationServiceEnabled()));
    try {
        awaitTask(geolocator.getCurrentPosition(300ms));
        // Reached only when the call returns, as the expected path leaves the block by the
        // exception.
        ADD_FAILURE() << "a position arrived";
    } catch (const PlatformException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("timeout"));
    }
}

TEST_F(GeolocatorPluginTest, AnUnknownSourceMeansTheServiceIsOff) {
    GeolocatorPlugin plugin(hub.hostEnd(), {QStringLiteral("no-such-source"), {}});
    EXPECT_FALSE(awaitTask(geolocator.isLocationServiceEnabled()));
    try {
        awaitTask(geolocator.getCurrentPosition(8s));
        ADD_FAILURE() << "a position arrived";
    } catch (const PlatformException& error) {
        // The code shows that the call failed for want of a source and not because the 8 seconds
        // ran out.
        EXPECT_EQ(error.code(), QStringLiteral("no_source"));
    }
}

} // namespace QV_UNIT_ID
} // namespace
