// The Windows build's own table behind the runner's plugin registration interface.
#include "plugin_registrant.h"
#include "unimplemented_channel_plugin.h"

#include <string>

namespace quorvantis::runner {

const std::array<PluginEntry, 15>& platformPlugins() {
    // The platform sides of these plugins are written against Qt and exist only in the Linux runner; here
    // each channel is open and answers "not implemented".
    static constexpr std::array<PluginEntry, 15> kPlugins{{
        {"cloud_firestore", UnimplementedChannelPlugin::registerWith},
        {"file_selector", UnimplementedChannelPlugin::registerWith},
        {"firebase_app_check", UnimplementedChannelPlugin::registerWith},
        {"firebase_auth", UnimplementedChannelPlugin::registerWith},
        {"firebase_core", UnimplementedChannelPlugin::registerWith},
        {"firebase_remote_config", UnimplementedChannelPlugin::registerWith},
        {"webview", UnimplementedChannelPlugin::registerWith},
        {"secure_storage", UnimplementedChannelPlugin::registerWith},
        {"geolocator", UnimplementedChannelPlugin::registerWith},
        {"local_auth", UnimplementedChannelPlugin::registerWith},
        {"screen_protector", UnimplementedChannelPlugin::registerWith},
        {"printing", UnimplementedChannelPlugin::registerWith},
        {"audio_recorder", UnimplementedChannelPlugin::registerWith},
        {"share", UnimplementedChannelPlugin::registerWith},
        {"url_launcher", UnimplementedChannelPlugin::registerWith},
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
