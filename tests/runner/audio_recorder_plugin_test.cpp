#include "../support/wait_until.h"
#include "audio_recorder/audio_recorder_plugin.h"
#include "messenger_hub.h"
#include "platform/audio_recorder.h"

#include <QMediaDevices>
#include <gtest/gtest.h>
#include <optional>

using quorvantis::testing::waitUntil;

namespace {

template <typename T> T await(QCoro::Task<T> task) {
    std::optional<T> result;
    auto run = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
    };
    auto started = run();
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    return *result;
}

void await(QCoro::Task<> task) {
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto started = run();
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

class AudioRecorderPluginTest : public ::testing::Test {
protected:
    quorvantis::engine::MessengerHub hub;
    quorvantis::runner::AudioRecorderPlugin plugin{hub.hostEnd()};
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    quorvantis::framework::AudioRecorder recorder{module};
};

TEST_F(AudioRecorderPluginTest, IsAvailableExactlyWhenTheDesktopHasAnInput) {
    EXPECT_EQ(await(recorder.isAvailable()), !QMediaDevices::audioInputs().isEmpty());
}

TEST_F(AudioRecorderPluginTest, CreatedRecordersLiveUntilDisposed) {
    const qint64 first = await(recorder.create());
    const qint64 second = await(recorder.create());
    EXPECT_NE(first, second);
    EXPECT_EQ(plugin.recorderCount(), 2u);
    await(recorder.dispose(first));
    EXPECT_EQ(plugin.recorderCount(), 1u);
    // Disposing again, or an id never given, changes nothing.
    await(recorder.dispose(first));
    await(recorder.dispose(999));
    EXPECT_EQ(plugin.recorderCount(), 1u);
    await(recorder.dispose(second));
    EXPECT_EQ(plugin.recorderCount(), 0u);
}

} // namespace
