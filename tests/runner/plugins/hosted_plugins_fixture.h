#pragma once

#include "backend_client.h"
#include "firebase_app_check_plugin.h"
#include "firebase_auth_plugin.h"
#include "firebase_core_plugin.h"
#include "firebase_firestore_plugin.h"
#include "firebase_remote_config_plugin.h"
#include "hosted/app_check_client.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_core.h"
#include "hosted/hosted_service_error.h"
#include "hosted/remote_config_client.h"
#include "memory_session_store.h"
#include "messenger_hub.h"
#include "task_runner.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace quorvantis::testing {

// The five backend plugins on the host end of a channel pair, the module's clients on the other end, and
// the local backend in-process, which every base address points at.
class HostedPluginsFixture : public ::testing::Test {
protected:
    BackendClient backend;
    engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    std::shared_ptr<QHash<QString, QByteArray>> storedSessions =
        std::make_shared<QHash<QString, QByteArray>>();
    runner::firebase::FirebaseCorePlugin corePlugin{hub.hostEnd()};
    std::unique_ptr<runner::firebase::FirebaseAuthPlugin> authPlugin = makeAuthPlugin();
    runner::firebase::FirebaseRemoteConfigPlugin remoteConfigPlugin{hub.hostEnd()};
    runner::firebase::FirebaseAppCheckPlugin appCheckPlugin{hub.hostEnd()};
    // Short, so live snapshots show their reads within a test.
    static constexpr std::chrono::milliseconds kSnapshotInterval{150};
    QTemporaryDir documentCaches;
    std::unique_ptr<runner::firebase::FirebaseFirestorePlugin> firestorePlugin =
        makeFirestorePlugin(kSnapshotInterval);
    framework::HostedBackendOptions options = framework::HostedBackendOptions::defaults().underOrigin(
        QString::fromStdString(backend.server->origin()));
    framework::HostedAuth auth{module, options};

    std::unique_ptr<runner::firebase::FirebaseFirestorePlugin>
    makeFirestorePlugin(std::chrono::milliseconds pollInterval) {
        return std::make_unique<runner::firebase::FirebaseFirestorePlugin>(
            hub.hostEnd(), runner::firebase::FirestorePluginConfig{documentCaches.path(), pollInterval});
    }

    std::unique_ptr<runner::firebase::FirebaseAuthPlugin> makeAuthPlugin() {
        return std::make_unique<runner::firebase::FirebaseAuthPlugin>(
            hub.hostEnd(), std::make_unique<MemorySessionStore>(storedSessions));
    }

    // The failure a task ends with; fails the test when it succeeds.
    template <typename T> framework::HostedServiceError failureOf(QCoro::Task<T> task) {
        try {
            runTask(std::move(task));
        } catch (const framework::HostedServiceError& error) {
            return error;
        }
        ADD_FAILURE() << "the call succeeded";
        return {QString(), QString()};
    }
};

} // namespace quorvantis::testing
