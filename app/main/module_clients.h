#pragma once

#include "config/environment.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace quorvantis::framework {
class AppLifecycle;
class AudioRecorder;
class FileSelector;
class Geolocator;
class HostedAuth;
class LocalVerification;
class PlatformViewHost;
class Localisation;
class PrintingClient;
class ScreenProtector;
class SecureStorage;
class ShareClient;
class UrlLauncher;
namespace documents {
class FirebaseFirestore;
}
} // namespace quorvantis::framework

namespace quorvantis::shell {
class BackendAccess;
class KeyValueBox;
class NotificationService;
class RemoteConfigService;
} // namespace quorvantis::shell

namespace quorvantis::app {

// What the interface is wired over: the clients that the start-up brought up (or that a test made over
// its own plugins), all outliving the interface, and what the session lock follows.
struct ModuleClients {
    shell::KeyValueBox* box = nullptr;
    shell::RemoteConfigService* remoteConfig = nullptr;
    framework::HostedAuth* hostedAuth = nullptr;
    framework::documents::FirebaseFirestore* documentStore = nullptr;
    shell::BackendAccess* backendAccess = nullptr;
    QString backendOrigin;
    // The bundle's asset folder (translations, fonts, images).
    QString assetFolder;
    framework::SecureStorage* secureStorage = nullptr;
    framework::LocalVerification* localVerification = nullptr;
    framework::UrlLauncher* urlLauncher = nullptr;
    framework::ScreenProtector* screenProtector = nullptr;
    framework::FileSelector* fileSelector = nullptr;
    framework::ShareClient* share = nullptr;
    framework::PrintingClient* printing = nullptr;
    framework::Geolocator* geolocator = nullptr;
    framework::AudioRecorder* audioRecorder = nullptr;
    // None in a test that shows no web view.
    framework::PlatformViewHost* platformViews = nullptr;
    std::optional<framework::Environment> environment;
    framework::Localisation* localisation = nullptr;
    // None in a test that shows no notification.
    shell::NotificationService* notifications = nullptr;
    // The windows' own lifecycle when null.
    framework::AppLifecycle* lifecycle = nullptr;
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
};

} // namespace quorvantis::app
