// The secure-storage plugin against the session's real keyring.
#include "../support/wait_until.h"
#include "messenger_hub.h"
#include "platform/secure_storage_client.h"
#include "secure_storage/secure_storage_plugin.h"

#include <QUuid>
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
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 15000));
    return *result;
}

void await(QCoro::Task<> task) {
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto started = run();
    EXPECT_TRUE(waitUntil([&] { return done; }, 15000));
}

TEST(SecureStoragePlugin, WritesReadsAndDeletesEntriesInTheKeyring) {
    quorvantis::engine::MessengerHub hub;
    quorvantis::runner::SecureStoragePlugin plugin(hub.hostEnd());
    quorvantis::channels::BinaryMessenger module(hub.moduleEnd(), QvMessengerGetApi());
    quorvantis::framework::SecureStorageClient storage(module);

    const QString key = QStringLiteral("test_entry_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_EQ(await(storage.read(key)), std::nullopt);
    await(storage.write(key, QStringLiteral("sécret")));
    EXPECT_EQ(await(storage.read(key)), QStringLiteral("sécret"));
    await(storage.remove(key));
    EXPECT_EQ(await(storage.read(key)), std::nullopt);
    await(storage.remove(key));
}

} // namespace
