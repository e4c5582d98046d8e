#pragma once

// Plain C++ without Qt: the Windows runner's cross build includes it too.
#include <array>
#include <string_view>

namespace quorvantis::runner {

// One plugin: its registrar name (its channel is "quorvantis/" + name) and the runners that have its host
// side. A runner without it still opens the channel, answering "not implemented".
struct PluginTableRow {
    std::string_view name;
    bool onLinux;
    bool onWindows;
};

// The fifteen plugins of both runners in registration order: the five backend plugins and the ten platform
// ones. Every host side written so far is built on Qt, which the Windows build does not have, so the
// Windows runner implements none of them.
inline constexpr std::array<PluginTableRow, 15> kPluginTable{{
    {"cloud_firestore", true, false},
    {"file_selector", true, false},
    {"firebase_app_check", true, false},
    {"firebase_auth", true, false},
    {"firebase_core", true, false},
    {"firebase_remote_config", true, false},
    {"webview", true, false},
    {"secure_storage", true, false},
    {"geolocator", true, false},
    {"local_auth", true, false},
    {"screen_protector", true, false},
    {"printing", true, false},
    {"audio_recorder", true, false},
    {"share", true, false},
    {"url_launcher", true, false},
}};

} // namespace quorvantis::runner
