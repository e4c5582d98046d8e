/*
 * Checks which plugins the runner registers with an engine, and in what order. A registry that
 * notes down each requested name, yet still hands out the engine's own registrars, is given to the
 * registration function, and the list it gathered is compared with a fixed one.
 */
#include "plugin_registrant.h"
#include "quorvantis/view_controller.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace quorvantis;

namespace {
namespace QV_UNIT_ID {

class SpyRegistry : public runner::PluginRegistry {
public:
    explicit SpyRegistry(QvEngineRef engine)
        : m_engine(engine) {}
    QvPluginRegistrarRef registrarFor(const char* name) override {
        names.emplace_back(name);
        // Forwards to the engine, so the caller gets a registrar of the running engine and not a
        // stub.
        return QvEngineGetPluginRegistrar(m_engine, name);
    }
    std::vector<std::string> names;

private:
    QvEngineRef m_engine;
};

EngineProject testProject() {
    EngineProject project;
    project.modulePath = QString(QV_TEST_MODULE).toStdString();
    project.assetsPath = "data/assets";
    return project;
}

TEST(PluginRegistration, RegistersTheFifteenPluginsOnceEachInTableOrder) {
    ViewController controller(100, 100, testProject());
    ASSERT_NE(controller.engine(), nullptr);
    SpyRegistry spy(controller.engine());
    runner::registerPlatformPlugins(spy);

    const std::vector<std::string> expected = {
        "cloud_firestore",        "file_selector", "firebase_app_check", "firebase_auth", "firebase_core",
        "firebase_remote_config", "webview",       "secure_storage",     "geolocator",    "local_auth",
        "screen_protector",       "printing",      "audio_recorder",     "share",         "url_launcher"};
    // Comparing whole vectors lets a missing, extra, repeated or reordered name fail alike.
    EXPECT_EQ(spy.names, expected);
}

} // namespace QV_UNIT_ID
} // namespace
