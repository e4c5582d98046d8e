/*
 * Connects each row of the shared plugin table to the code that serves it on this platform. The
 * names are matched against a local list of register functions, and a compile-time check keeps the
 * two lists in step. At start-up the table is walked once, and a row without a host side here gets
 * the unimplemented plugin instead, so its name is still registered.
 */
#include "plugin_registrant.h"

#include "audio_recorder/audio_recorder_plugin.h"
#include "file_selector/file_selector_plugin.h"
#include "firebase_app_check_plugin.h"
#include "firebase_auth_plugin.h"
#include "firebase_core_plugin.h"
#include "firebase_firestore_plugin.h"
#include "firebase_remote_config_plugin.h"
#include "geolocator/geolocator_plugin.h"
#include "local_auth/local_auth_plugin.h"
#include "plugin_table.h"
#include "printing/printing_plugin.h"
#include "screen_protector/screen_protector_plugin.h"
#include "secure_storage/secure_storage_plugin.h"
#include "share/share_plugin.h"
#include "unimplemented_plugin.h"
#include "url_launcher/url_launcher_plugin.h"
#include "webview/webview_plugin.h"

#include <algorithm>
#include <string>
#include <utility>

namespace quorvantis::runner {

namespace {

using RegisterFunction = void (*)(QvPluginRegistrarRef registrar);

struct HostSide {
    std::string_view name;
    RegisterFunction registerWith;
};

// The host sides this runner has, under the table's names.
constexpr std::array<HostSide, 15> kHostSides{{
    {"cloud_firestore", firebase::FirebaseFirestorePlugin::registerWith},
    {"file_selector", FileSelectorPlugin::registerWith},
    {"firebase_app_check", firebase::FirebaseAppCheckPlugin::registerWith},
    {"firebase_auth", firebase::FirebaseAuthPlugin::registerWith},
    {"firebase_core", firebase::FirebaseCorePlugin::registerWith},
    {"firebase_remote_config", firebase::FirebaseRemoteConfigPlugin::registerWith},
    {"webview", WebviewPlugin::registerWith},
    {"secure_storage", SecureStoragePlugin::registerWith},
    {"geolocator", GeolocatorPlugin::registerWith},
    {"local_auth", LocalAuthPlugin::registerWith},
    {"screen_protector", ScreenProtectorPlugin::registerWith},
    {"printing", PrintingPlugin::registerWith},
    {"audio_recorder", AudioRecorderPlugin::registerWith},
    {"share", SharePlugin::registerWith},
    {"url_launcher", UrlLauncherPlugin::registerWith},
}};

// A linear search that also runs at compile time; the pointer refers into kHostSides and is null
// for an unknown name.
constexpr const HostSide* findHostSide(std::string_view name) {
    const auto side = std::find_if(kHostSides.begin(), kHostSides.end(),
                                   [name](const HostSide& candidate) { return candidate.name == name; });
    return side == kHostSides.end() ? nullptr : &*side;
}

// Two checks are needed. The walk over the rows catches a row marked for Linux without a host
// side, or the reverse, but it cannot see a host side whose name is missing from the table. The
// count catches that: a sixteenth host side against fifteen marked rows makes 15 unequal to 16.
// cmp_equal compares the signed count with the unsigned size without a conversion.
constexpr bool hostSidesMatchTheTable() {
    const auto built = std::count_if(kPluginTable.begin(), kPluginTable.end(),
                                     [](const PluginTableRow& row) { return row.onLinux; });
    return std::cmp_equal(built, kHostSides.size()) &&
           std::all_of(kPluginTable.begin(), kPluginTable.end(), [](const PluginTableRow& row) {
               // Rows, not function addresses: those are no constants under the sanitizers.
               return row.onLinux == (findHostSide(row.name) != nullptr);
           });
}
static_assert(hostSidesMatchTheTable(), "the plugin table's Linux column names exactly the host sides above");

} // namespace

void registerPlatformPlugins(PluginRegistry& registry) {
    for (const auto& row : kPluginTable) {
        // registrarFor takes a zero-terminated string, which a string_view does not promise, hence
        // the copy.
        const std::string name(row.name);
        // The lookup is dereferenced without a null check because the static_assert above
        // guarantees a host side for every row marked for Linux.
        const RegisterFunction registerWith =
            row.onLinux ? findHostSide(row.name)->registerWith : UnimplementedPlugin::registerWith;
        registerWith(registry.registrarFor(name.c_str()));
    }
}

} // namespace quorvantis::runner
