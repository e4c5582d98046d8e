#include "module_application.h"

#include "auth_providers.h"
#include "config/environment_provider.h"
#include "dashboards/dashboards_providers.h"
#include "dashboards/home_desktop_layout.h"
#include "dashboards/home_screen.h"
#include "dashboards/signed_in_email.h"
#include "errors/app_exception.h"
#include "folders/app_folders.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "hosted/hosted_backend_options.h"
#include "identity_providers.h"
#include "localisation/localisation_provider.h"
#include "notarisation/screens/new_notarisation_screen.h"
#include "platform/audio_recorder_provider.h"
#include "platform/file_selector_provider.h"
#include "platform/geolocator_provider.h"
#include "platform/url_launcher_provider.h"
#include "settings/app_settings.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/help/help_support_screen.h"
#include "shell/notifications/notification_providers.h"
#include "shell/onboarding/consume_pending_first_action.h"
#include "shell/remote_config/remote_config_defaults.h"
#include "shell/remote_config/remote_config_providers.h"
#include "shell/root/app_root.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/startup/crash_handlers.h"
#include "shell/startup/startup_failure_screen.h"
#include "shell/startup/startup_sequence.h"
#include "shell/storage_error/storage_error_screen.h"
#include "shell/store/load_or_create_box_key.h"
#include "shell/store/local_store_names.h"
#include "shell/store/secure_box_providers.h"
#include "shell/store/secure_storage_provider.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "workspaces/workspace_providers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace quorvantis::app {

namespace {

QCoro::Task<> ready() {
    co_return;
}

} // namespace

ModuleApplication::ModuleApplication(const QvModuleHost& host)
    : m_hostContext(host.context)
    , m_attachRootView(host.attach_root_view)
    // Older hosts end the process with 0 whatever happens.
    , m_setExitCode(host.struct_size >= offsetof(QvModuleHost, set_exit_code) + sizeof(host.set_exit_code)
                        ? host.set_exit_code
                        : nullptr)
    , m_assetsPath(QString::fromUtf8(host.assets_path))
    , m_messenger(host.messenger, host.messenger_api)
    , m_secureStorage(m_messenger)
    , m_localVerification(m_messenger)
    , m_urlLauncher(m_messenger)
    , m_fileSelector(m_messenger)
    , m_geolocator(m_messenger)
    , m_audioRecorder(m_messenger)
    , m_core(m_messenger) {}

QCoro::Task<> ModuleApplication::start() {
    co_await shell::initDiagnosticLog();
    shell::StartupSequence sequence(steps(), shell::logDiagnostic);
    co_await sequence.run();
}

shell::StartupSteps ModuleApplication::steps() {
    shell::StartupSteps s;
    s.installCrashHandlers = [] {
        shell::CrashHandlers::install(shell::logDiagnostic);
    };
    s.initLocalisation = [this] {
        m_localisation = std::make_unique<framework::Localisation>(
            QDir(m_assetsPath).filePath(QStringLiteral("translations")),
            QDir(framework::AppFolders::applicationSupport())
                .filePath(QString::fromLatin1(framework::Localisation::settingsFileName)));
        m_localisation->initialise();
        return ready();
    };
    s.loadEnvironment = [this] {
        m_environment = framework::Environment::load(m_assetsPath);
        return ready();
    };
    s.initEmptyEnvironment = [this] {
        m_environment = framework::Environment::parse(QStringLiteral("# placeholder"));
        return ready();
    };
    s.initBackend = [this] {
        return initBackend();
    };
    s.initRemoteConfig = [this] {
        return initRemoteConfig();
    };
    s.activateAppCheck = [this] {
        return m_backendAccess->activateAppCheck();
    };
    s.initLocalStore = [this] {
        m_documentsFolder = framework::AppFolders::documents();
        if (m_documentsFolder.isEmpty() || !QDir().mkpath(m_documentsFolder)) {
            throw framework::AppException(QStringLiteral("Le dossier des documents est introuvable."));
        }
        return ready();
    };
    s.loadOrCreateBoxKey = [this] {
        const bool boxExists = QFile::exists(
            shell::LocalBox::filePathFor(m_documentsFolder, QString::fromLatin1(shell::kSecureVaultBoxName)));
        return shell::loadOrCreateBoxKey(m_secureStorage, boxExists);
    };
    s.openBox = [this](QByteArray key) {
        m_box =
            shell::LocalBox::open(m_documentsFolder, QString::fromLatin1(shell::kSecureVaultBoxName), key);
        return ready();
    };
    s.initNotifications = [this] {
        return initNotifications();
    };
    s.showInterface = [this] {
        showInterface();
    };
    s.showStorageError = [this](const QString& error, const QString& stackTrace) {
        showStorageError(error, stackTrace);
    };
    s.showKeyringUnavailable = [this](const QString& error, const QString& stackTrace) {
        showKeyringUnavailable(error, stackTrace);
    };
    s.showStartupFailure = [this](shell::StartupSteps::FatalStep step, const QString& error) {
        showStartupFailure(step, error);
    };
    return s;
}

QCoro::Task<> ModuleApplication::initBackend() {
    const std::optional<QString> configured =
        m_environment ? m_environment->value(QStringLiteral("VEK_BACKEND_URL")) : std::nullopt;
    m_backendOrigin = shell::BackendAccess::normaliseOrigin(configured);
    const framework::HostedBackendOptions wanted =
        framework::HostedBackendOptions::defaults().forBackendOrigin(m_backendOrigin);
    const framework::HostedBackendOptions options = co_await m_core.initializeApp(wanted);
    m_remoteConfig = std::make_unique<framework::RemoteConfigClient>(m_messenger, options);
    m_remoteConfigSource = std::make_unique<HostedRemoteConfigSource>(*m_remoteConfig);
    m_remoteConfigService =
        std::make_unique<shell::RemoteConfigService>(*m_remoteConfigSource, shell::logDiagnostic);
    m_appCheck = std::make_unique<framework::AppCheckClient>(m_messenger, options);
    m_appCheckSource = std::make_unique<HostedAppCheckSource>(*m_appCheck);
    m_backendAccess = std::make_unique<shell::BackendAccess>(*m_appCheckSource);
    m_hostedAuth = std::make_unique<framework::HostedAuth>(m_messenger, options);
    m_documentStore = std::make_unique<framework::documents::FirebaseFirestore>(
        m_messenger, options, framework::documents::FirebaseFirestore::signedInUserOf(*m_hostedAuth));
}

QCoro::Task<> ModuleApplication::initRemoteConfig() {
    const QCborMap defaults = shell::remoteConfigDefaults();
    co_await m_remoteConfig->initialize();
    co_await m_remoteConfig->setDefaults(defaults);
    co_await m_remoteConfig->setConfigSettings(shell::RemoteConfigService::kFetchTimeout,
                                               shell::RemoteConfigService::kMinimumFetchInterval);
    co_await m_remoteConfig->fetchAndActivate();
}

QCoro::Task<> ModuleApplication::initNotifications() {
    m_notifications = std::make_unique<shell::NotificationService>(
        m_notificationFacility,
        [this](const QString& key, const QVariantMap& arguments) {
            QString text = m_localisation->tr(key);
            for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
                text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value().toString());
            }
            return text;
        },
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    co_await m_notifications->initNotificationService();
}

void ModuleApplication::showInterface() {
    std::vector<framework::state::ProviderOverride> overrides;
    overrides.push_back(shell::secureBoxProvider.overrideWithValue(m_box.get()));
    // The remote configuration is the module's own client of its plugin, made at start like the box.
    overrides.push_back(shell::remoteConfigServiceProvider.overrideWithValue(m_remoteConfigService.get()));
    // The clients the account services sign in, call the backend and keep credentials through.
    overrides.push_back(framework::hostedAuthProvider.overrideWithValue(m_hostedAuth.get()));
    overrides.push_back(
        framework::documents::firebaseFirestoreProvider.overrideWithValue(m_documentStore.get()));
    overrides.push_back(shell::backendAccessProvider.overrideWithValue(m_backendAccess.get()));
    overrides.push_back(shell::backendOriginProvider.overrideWithValue(m_backendOrigin));
    overrides.push_back(shell::secureStorageProvider.overrideWithValue(&m_secureStorage));
    overrides.push_back(auth::localVerificationProvider.overrideWithValue(&m_localVerification));
    overrides.push_back(framework::urlLauncherProvider.overrideWithValue(&m_urlLauncher));
    overrides.push_back(framework::fileSelectorProvider.overrideWithValue(&m_fileSelector));
    overrides.push_back(framework::geolocatorProvider.overrideWithValue(&m_geolocator));
    overrides.push_back(framework::audioRecorderProvider.overrideWithValue(&m_audioRecorder));
    overrides.push_back(framework::environmentProvider.overrideWithValue(m_environment));
    overrides.push_back(framework::localisationProvider.overrideWithValue(m_localisation.get()));
    // The sidebar's destinations: the home, and a placeholder for every part this version does not have.
    shell::DestinationPages pages = shell::DestinationPages::placeholders(
        *m_localisation, [this] { return dashboards::signedInEmail(*m_scope); });
    pages.home = [this] {
        return new dashboards::HomeScreen(*m_scope);
    };
    pages.helpSupport = [this] {
        return new shell::HelpSupportScreen(*m_localisation, *m_scope);
    };
    pages.newNotarisation = [this] {
        return new notarisation::NewNotarisationScreen(*m_scope);
    };
    overrides.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
    overrides.push_back(shell::notificationServiceProvider.overrideWithValue(m_notifications.get()));
    // What onboarding asked to do first.
    overrides.push_back(dashboards::homeStartTasksProvider.overrideWithValue(
        [this, newNotarisation = pages.newNotarisation](QWidget& layout) {
            framework::startDetached(
                qobject_cast<dashboards::HomeDesktopLayout*>(&layout) != nullptr
                    ? shell::consumePendingFirstActionDesktop(*m_scope, layout, newNotarisation)
                    : shell::consumePendingFirstActionMobile(*m_scope, layout, newNotarisation));
        }));
    // The identity binding tries workspace key wraps with the workspace cipher, which it cannot link.
    overrides.push_back(identity::workspaceKeyUnwrapperProvider.overrideWith(
        [](framework::state::Ref& ref) -> std::shared_ptr<const identity::WorkspaceKeyUnwrapper> {
            return ref.watch(workspaces::workspaceCipherProvider);
        }));
    m_scope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
    attachRoot(new shell::AppRoot(*m_scope, *m_localisation,
                                  QDir(m_assetsPath).filePath(QStringLiteral("fonts")), pages.home));
}

void ModuleApplication::showStorageError(const QString& error, const QString& stackTrace) {
    attachRoot(new shell::StorageErrorScreen(
        error, stackTrace, fallbackLocalisation(),
        shell::ResetStorageContext{m_secureStorage, *m_hostedAuth, m_documentsFolder}));
}

void ModuleApplication::showKeyringUnavailable(const QString& error, const QString& stackTrace) {
    attachRoot(new shell::StorageErrorScreen(error, stackTrace, fallbackLocalisation(),
                                             [this] { return retryFromBoxKey(); }));
}

QCoro::Task<> ModuleApplication::retryFromBoxKey() {
    shell::StartupSequence sequence(steps(), shell::logDiagnostic);
    co_await sequence.retryFromBoxKey();
}

// The fallback application runs outside the localisation layer: its screens get French of their own.
const framework::Localisation& ModuleApplication::fallbackLocalisation() {
    if (!m_fallbackLocalisation) {
        m_fallbackLocalisation = std::make_unique<framework::Localisation>(
            QDir(m_assetsPath).filePath(QStringLiteral("translations")), QString());
        m_fallbackLocalisation->initialise();
    }
    return *m_fallbackLocalisation;
}

void ModuleApplication::showStartupFailure(shell::StartupSteps::FatalStep step, const QString& error) {
    if (m_setExitCode != nullptr) {
        m_setExitCode(m_hostContext, 1);
    }
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        framework::AppTheme::apply(*application, QDir(m_assetsPath).filePath(QStringLiteral("fonts")));
    }
    attachRoot(new shell::StartupFailureScreen(step, error));
}

void ModuleApplication::attachRoot(QWidget* root) {
    m_attachRootView(m_hostContext, root);
}

} // namespace quorvantis::app
