#include "plugin_registrant.h"

#include "firebase_app_check_plugin.h"
#include "firebase_auth_plugin.h"
#include "firebase_core_plugin.h"
#include "firebase_firestore_plugin.h"
#include "firebase_remote_config_plugin.h"
#include "local_auth/local_auth_plugin.h"
#include "secure_storage/secure_storage_plugin.h"
#include "unimplemented_plugin.h"
#include "url_launcher/url_launcher_plugin.h"

#include <string>

namespace quorvantis::runner {

const std::array<PluginEntry, 15>& platformPlugins() {
    static constexpr std::array<PluginEntry, 15> kPlugins{{
        {"cloud_firestore", firebase::FirebaseFirestorePlugin::registerWith},
        {"file_selector", UnimplementedPlugin::registerWith},
        {"firebase_app_check", firebase::FirebaseAppCheckPlugin::registerWith},
        {"firebase_auth", firebase::FirebaseAuthPlugin::registerWith},
        {"firebase_core", firebase::FirebaseCorePlugin::registerWith},
        {"firebase_remote_config", firebase::FirebaseRemoteConfigPlugin::registerWith},
        {"webview", UnimplementedPlugin::registerWith},
        {"secure_storage", SecureStoragePlugin::registerWith},
        {"geolocator", UnimplementedPlugin::registerWith},
        {"local_auth", LocalAuthPlugin::registerWith},
        {"screen_protector", UnimplementedPlugin::registerWith},
        {"printing", UnimplementedPlugin::registerWith},
        {"audio_recorder", UnimplementedPlugin::registerWith},
        {"share", UnimplementedPlugin::registerWith},
        {"url_launcher", UrlLauncherPlugin::registerWith},
    }};
    return kPlugins;
}

void registerPlatformPlugins(PluginRegistry& registry) {
    for (const auto& plugin : platformPlugins()) {
        const std::string name(plugin.name);
        plugin.registerWith(registry.registrarFor(name.c_str()));
    }
}

} // namespace quorvantis::runner
