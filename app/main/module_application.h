/*
 * Holds what the process needs from its start to its end: the host's callbacks, the plugin
 * channels, the clients over them, the local box and the interface. The entry point makes one
 * object, parents it to the application object and launches start() detached. Much of the state is
 * an empty pointer or optional at first, since it can only exist once the start has got that far.
 * The members are declared from the foundations upwards, and their destruction runs the other way,
 * so the order of the fields is part of the design.
 */
#pragma once

#include "config/environment.h"
#include "hosted/app_check_client.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_core.h"
#include "hosted/remote_config_client.h"
#include "hosted_app_check_source.h"
#include "hosted_remote_config_source.h"
#include "localisation/localisation.h"
#include "platform/audio_recorder.h"
#include "platform/file_selector.h"
#include "platform/geolocator.h"
#include "platform/local_verification_client.h"
#include "platform/platform_view_host.h"
#include "platform/printing_client.h"
#include "platform/screen_protector.h"
#include "platform/secure_storage_client.h"
#include "platform/share_client.h"
#include "platform/url_launcher.h"
#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/engine.h"
#include "shell/backend/backend_access.h"
#include "shell/notifications/desktop_notification_facility.h"
#include "shell/notifications/notification_service.h"
#include "shell/remote_config/remote_config_service.h"
#include "shell/startup/startup_steps.h"
#include "shell/store/local_box.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace quorvantis::app {

// Only declared here, so the constructor and destructor have to be defined where ModuleInterface
// is complete: the unique_ptr below deletes it.
class ModuleInterface;

// Everything the module owns for the life of the process, wired together: the channels to the plugins,
// the clients over them, the local box and the root scope, and the start-up steps that bring them up.
class ModuleApplication : public QObject {
public:
    // The entry point has already refused a null host, a null attach_root_view and a null
    // messenger_api.
    explicit ModuleApplication(const QvModuleHost& host);
    ~ModuleApplication() override;

    // The entry point returns 0 without waiting for this task, so a start that fails later can't
    // show in that return value.
    QCoro::Task<> start();

private:
    shell::StartupSteps steps();
    QCoro::Task<> initBackend();
    QCoro::Task<> initRemoteConfig();
    QCoro::Task<> initNotifications();
    void showInterface();
    void showStorageError(const QString& error, const QString& stackTrace);
    void showKeyringUnavailable(const QString& error, const QString& stackTrace);
    QCoro::Task<> retryFromBoxKey();
    const framework::Localisation& fallbackLocalisation();
    // The start stopped at a fatal step: the user is told, and closing the window ends the process with 1.
    void showStartupFailure(shell::StartupSteps::FatalStep step, const QString& error);
    void attachRoot(QWidget* root);

    // Both host callbacks below take this context as their first argument.
    QvModuleHostContext* m_hostContext;
    void (*m_attachRootView)(QvModuleHostContext*, void*);
    void (*m_setExitCode)(QvModuleHostContext*, int);
    QString m_assetsPath;
    // Declared before the plugin clients, so it is destroyed after them.
    channels::BinaryMessenger m_messenger;
    framework::SecureStorageClient m_secureStorage;
    framework::LocalVerificationClient m_localVerification;
    framework::UrlLauncher m_urlLauncher;
    framework::ScreenProtector m_screenProtector;
    framework::FileSelector m_fileSelector;
    framework::ShareClient m_share;
    framework::PrintingClient m_printing;
    framework::Geolocator m_geolocator;
    framework::AudioRecorder m_audioRecorder;
    framework::PlatformViewHost m_platformViews;
    framework::HostedCore m_core;
    // Client, source and service are declared in this order so that the service goes first and the
    // client last.
    std::unique_ptr<framework::RemoteConfigClient> m_remoteConfig;
    std::unique_ptr<HostedRemoteConfigSource> m_remoteConfigSource;
    std::unique_ptr<shell::RemoteConfigService> m_remoteConfigService;
    std::unique_ptr<framework::AppCheckClient> m_appCheck;
    std::unique_ptr<HostedAppCheckSource> m_appCheckSource;
    std::unique_ptr<shell::BackendAccess> m_backendAccess;
    QString m_backendOrigin;
    std::unique_ptr<framework::HostedAuth> m_hostedAuth;
    std::unique_ptr<framework::documents::FirebaseFirestore> m_documentStore;
    std::unique_ptr<framework::Localisation> m_localisation;
    std::unique_ptr<framework::Localisation> m_fallbackLocalisation;
    std::optional<framework::Environment> m_environment;
    QString m_documentsFolder;
    std::unique_ptr<shell::LocalBox> m_box;
    shell::DesktopNotificationFacility m_notificationFacility;
    std::unique_ptr<shell::NotificationService> m_notifications;
    // Declared last, so destroyed first: it keeps plain pointers to the clients and must not
    // outlive them.
    std::unique_ptr<ModuleInterface> m_interface;
};

} // namespace quorvantis::app
