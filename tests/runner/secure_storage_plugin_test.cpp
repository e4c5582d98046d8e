// The secure-storage plugin against the session's real keyring, and against keyrings of the test's own
// that are missing, locked or open.
#include "../support/private_keyring.h"
#include "../support/wait_until.h"
#include "messenger_hub.h"
#include "platform/keyring_unavailable_error.h"
#include "platform/secure_storage_client.h"
#include "secure_storage/secure_storage_plugin.h"

#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The optional serves as both storage and completion flag. For a read, T is itself an optional: an
// absent entry leaves the outer one filled with an empty inner one, so the wait ends and nullopt
// is returned.
template <typename T> T await(QCoro::Task<T> task) {
    std::optional<T> result;
    // A lambda coroutine reaches its captures through the closure object and not through its own
    // frame. The closure therefore needs a name that outlives the wait; calling a temporary would
    // leave the references dangling after the first suspension.
    auto run = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
    };
    auto started = run();
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 15000));
    return *result;
}

// With no result to store, a flag set after the co_await marks completion. If the task throws, the
// flag stays false and the expectation on the wait fails.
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

    // A fresh UUID keeps the test away from entries already in the session's keyring and makes the
    // first read certain to find nothing.
    const QString key = QStringLiteral("test_entry_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_EQ(await(storage.read(key)), std::nullopt);
    // The accented letter takes more than one byte in UTF-8, so a mistake in text conversion would
    // show in the read that follows.
    await(storage.write(key, QStringLiteral("sécret")));
    EXPECT_EQ(await(storage.read(key)), QStringLiteral("sécret"));
    await(storage.remove(key));
    EXPECT_EQ(await(storage.read(key)), std::nullopt);
    // Deleting an entry that is already gone must complete without an error too.
    await(storage.remove(key));
}

// What a call through the client ended with.
struct Answer {
    // Empty both for an absent entry and for a failed call; the other two fields tell these apart.
    std::optional<QString> value;
    bool keyringUnavailable = false;
    QString error;
};

// Errors are caught inside the coroutine, so done is set whichever way the call ends and a failure
// is returned as data. The specific handler stands before the std::exception one, which would
// otherwise take any error derived from it.
Answer answerOf(QCoro::Task<std::optional<QString>> task) {
    Answer answer;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        try {
            answer.value = co_await std::move(task);
        } catch (const quorvantis::framework::KeyringUnavailableError& error) {
            answer.keyringUnavailable = true;
            answer.error = QString::fromUtf8(error.what());
        } catch (const std::exception& error) {
            answer.error = QString::fromUtf8(error.what());
        }
        done = true;
    };
    auto started = run();
    EXPECT_TRUE(waitUntil([&] { return done; }, 15000));
    return answer;
}

// Gives a write the same task type as a read so that one table can hold both. The marker is
// returned only if the write did not throw. The key is taken by value to live in the coroutine
// frame, while storage must outlive the task.
QCoro::Task<std::optional<QString>> written(quorvantis::framework::SecureStorage& storage, QString key) {
    co_await storage.write(key, QStringLiteral("valeur"));
    co_return QStringLiteral("written");
}

QCoro::Task<std::optional<QString>> removed(quorvantis::framework::SecureStorage& storage, QString key) {
    co_await storage.remove(key);
    co_return QStringLiteral("removed");
}

enum class KeyringState { absent, locked, open };

struct StateCase {
    const char* name;
    KeyringState state;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

// The keychain library reads a locked keyring as an entry that does not exist and "deletes" from it
// without deleting; a missing Secret Service is a generic error. The plugin tells the module which.
class SecureStorageKeyringStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(SecureStorageKeyringStateTest, EveryCallSaysWhetherTheKeyringIsLockedOrMissing) {
    // Left unstarted for the absent case. For the locked case it is started with one password,
    // stopped, then started with another, all before the plugin is created.
    quorvantis::testing::PrivateKeyring keyring;
    if (GetParam().state != KeyringState::absent) {
        keyring.start("right password");
    }
    if (GetParam().state == KeyringState::locked) {
        keyring.stop();
        keyring.start("wrong password");
    }
    quorvantis::engine::MessengerHub hub;
    quorvantis::runner::SecureStoragePlugin plugin(hub.hostEnd());
    quorvantis::channels::BinaryMessenger module(hub.moduleEnd(), QvMessengerGetApi());
    quorvantis::framework::SecureStorageClient storage(module);
    const QString key = QStringLiteral("quorvantis_hive_key");

    // Missing and locked are expected to reach the caller as the same error type.
    const bool unavailable = GetParam().state != KeyringState::open;
    // The order matters when the keyring is open: the first read finds nothing, the write stores
    // "valeur", the second read returns it and the delete removes it. Each entry is a function, so
    // no call starts before the loop reaches it and the previous one has ended.
    struct Call {
        const char* name;
        std::function<QCoro::Task<std::optional<QString>>()> run;
        std::optional<QString> whenOpen;
    } calls[] = {
        {"read of an absent entry", [&] { return storage.read(key); }, std::nullopt},
        {"write", [&] { return written(storage, key); }, QStringLiteral("written")},
        {"read", [&] { return storage.read(key); }, QStringLiteral("valeur")},
        {"delete", [&] { return removed(storage, key); }, QStringLiteral("removed")},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        const Answer answer = answerOf(call.run());
        // The flag is what exposes a locked keyring passed off as an absent entry: such a read
        // would give an empty value with the flag false, where true is expected.
        EXPECT_EQ(answer.keyringUnavailable, unavailable) << answer.error.toStdString();
        if (unavailable) {
            EXPECT_FALSE(answer.value);
        } else {
            EXPECT_EQ(answer.value, call.whenOpen) << answer.error.toStdString();
        }
    }
}

// The generator makes each case's name the test's suffix, as in ".../Locked". GoogleTest accepts
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(States, SecureStorageKeyringStateTest,
                         ::testing::Values(StateCase{"NoSecretService", KeyringState::absent},
                                           StateCase{"Locked", KeyringState::locked},
                                           StateCase{"Open", KeyringState::open}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
