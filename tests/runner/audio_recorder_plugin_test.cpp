/*
 * Drives a recorder plugin through its channel client, with a hub joining both ends inside one
 * process. A request goes from the client over the module end to the plugin, and its reply comes
 * back through awaitTask, while the tests read the plugin's own count to see what it still holds.
 */
#include "../support/await_task.h"
#include "audio_recorder/audio_recorder_plugin.h"
#include "messenger_hub.h"
#include "platform/audio_recorder.h"

#include <QMediaDevices>
#include <gtest/gtest.h>

using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

class AudioRecorderPluginTest : public ::testing::Test {
protected:
    // The hub is declared first so that it is destroyed last, after the plugin and the messenger
    // built on its ends.
    quorvantis::engine::MessengerHub hub;
    quorvantis::runner::AudioRecorderPlugin plugin{hub.hostEnd()};
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    quorvantis::framework::AudioRecorder recorder{module};
};

TEST_F(AudioRecorderPluginTest, IsAvailableExactlyWhenTheDesktopHasAnInput) {
    EXPECT_EQ(awaitTask(recorder.isAvailable()), !QMediaDevices::audioInputs().isEmpty());
}

TEST_F(AudioRecorderPluginTest, CreatedRecordersLiveUntilDisposed) {
    const qint64 first = awaitTask(recorder.create());
    const qint64 second = awaitTask(recorder.create());
    EXPECT_NE(first, second);
    EXPECT_EQ(plugin.recorderCount(), 2u);
    awaitTask(recorder.dispose(first));
    EXPECT_EQ(plugin.recorderCount(), 1u);
    // Disposing again, or an id never given, changes nothing.
    awaitTask(recorder.dispose(first));
    awaitTask(recorder.dispose(999));
    EXPECT_EQ(plugin.recorderCount(), 1u);
    awaitTask(recorder.dispose(second));
    EXPECT_EQ(plugin.recorderCount(), 0u);
}

} // namespace QV_UNIT_ID
} // namespace
