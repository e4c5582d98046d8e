#include "backend_client.h"
#include "firebase_auth_plugin.h"
#include "hosted/hosted_auth.h"
#include "keychain_session_store.h"
#include "messenger_hub.h"
#include "task_runner.h"

#include <gtest/gtest.h>

namespace channels = quorvantis::channels;
namespace engine = quorvantis::engine;
namespace framework = quorvantis::framework;
namespace runner = quorvantis::runner;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// The real secret service: the session is restored by a plugin created later, and gone after sign-out.
TEST(KeychainSession, SignedInSessionIsRestoredFromSecureStorage) {
    quorvantis::testing::BackendClient backend;
    engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    auto options = framework::HostedBackendOptions::defaults().underOrigin(
        QString::fromStdString(backend.server->origin()));
    // A project of its own, so the entry never meets a real installation's.
    options.projectId = QStringLiteral("keychain-test-") + QString::number(backend.port);
    framework::HostedAuth auth(module, options);
    // The old plugin goes first: its channel handlers leave with it.
    const auto makePlugin = [&](std::unique_ptr<runner::firebase::FirebaseAuthPlugin>& plugin) {
        plugin.reset();
        plugin = std::make_unique<runner::firebase::FirebaseAuthPlugin>(
            hub.hostEnd(), std::make_unique<runner::firebase::KeychainSessionStore>());
    };

    std::unique_ptr<runner::firebase::FirebaseAuthPlugin> plugin;
    makePlugin(plugin);
    ASSERT_FALSE(runTask(auth.initialize()));
    const auto user = runTask(auth.createUserWithEmailAndPassword("vera@example.org", "pass-1234"));

    makePlugin(plugin);
    EXPECT_EQ(runTask(auth.initialize()), user);
    EXPECT_EQ(backend.post("/auth/verify", {{"token", runTask(auth.idToken()).toStdString()}}).status, 200);
    runTask(auth.signOut());

    makePlugin(plugin);
    EXPECT_FALSE(runTask(auth.initialize()));
}

} // namespace QV_UNIT_ID
} // namespace
