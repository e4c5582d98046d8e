/*
 * Owns the long-lived objects of the module and supplies the steps by which they come to life. The
 * constructor wires the plugin clients to the host's messenger; start() then runs a
 * StartupSequence over the callbacks from steps(), which fill the members one after the other.
 * Later steps rely on members set by earlier ones. Each way out, whether the interface or one of
 * the error screens, ends in attachRoot(), which hands a widget to the host.
 */
#include "module_application.h"

#include "errors/app_exception.h"
#include "folders/app_folders.h"
#include "hosted/hosted_backend_options.h"
#include "module_interface.h"
#include "settings/app_settings.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/remote_config/remote_config_defaults.h"
#include "shell/root/app_root.h"
#include "shell/startup/crash_handlers.h"
#include "shell/startup/startup_failure_screen.h"
#include "shell/startup/startup_sequence.h"
#include "shell/storage_error/storage_error_screen.h"
#include "shell/store/load_or_create_box_key.h"
#include "shell/store/local_store_names.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace quorvantis::app {

namespace {

// An already finished task, for steps that do their work at once but must return a task. The
// lambdas using it are not coroutines themselves, so an exception in them leaves at the call and
// not at the co_await.
QCoro::Task<> ready() {
    co_return;
}

} // namespace

// A field added later to the host structure may be read only if struct_size reaches its end: if
// set_exit_code lay at offset 64 with 8 bytes, the size would have to be at least 72. The clients
// are built from m_messenger, so it must be declared before them in the class, as members are
// initialised in the order of declaration.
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
    , m_screenProtector(m_messenger)
    , m_fileSelector(m_messenger)
    , m_share(m_messenger)
    , m_printing(m_messenger)
    , m_geolocator(m_messenger)
    , m_audioRecorder(m_messenger)
    , m_platformViews(m_messenger, host.context, host.create_platform_view)
    , m_core(m_messenger) {}

// Defined here, where the types held by the smart pointers are complete. Members go in the reverse
// order of their declaration, so an object must be declared after those it refers to.
ModuleApplication::~ModuleApplication() = default;

// The log is opened first because the sequence reports through logDiagnostic. The steps capture
// this, so the application object must outlive the run.
QCoro::Task<> ModuleApplication::start() {
    co_await shell::initDiagnosticLog();
    shell::StartupSequence sequence(steps(), shell::logDiagnostic);
    co_await sequence.run();
}

// Only collects callbacks; nothing runs until the sequence calls them, and the order here does not
// set the order of running. What the steps need of each other: initBackend before initRemoteConfig
// and activateAppCheck, initLocalStore before loadOrCreateBoxKey and openBox, and initLocalisation
// before notifications are worded.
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
    // Gives m_environment an object from a text that holds no key, without reading a file.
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
    // mkpath() also succeeds when the folder is already there, so only an unknown folder or one
    // that cannot be created stops the step. The later steps build the path of the box from
    // m_documentsFolder.
    s.initLocalStore = [this] {
        m_documentsFolder = framework::AppFolders::documents();
        if (m_documentsFolder.isEmpty() || !QDir().mkpath(m_documentsFolder)) {
            throw framework::AppException(QStringLiteral("Le dossier des documents est introuvable."));
        }
        return ready();
    };
    // The file is looked for before openBox can create it. The answer lets the helper tell a first
    // start from a box whose key is missing.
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

// Without an environment or without the key in it, the origin is worked out from no value at all.
// The clients are made after the await, from the options the core returns and not from the wanted
// ones. Each source refers to its client and each service to its source, so they are created in
// that order and must stay alive together.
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
    // Comes after m_hostedAuth, from which the store takes the signed-in user.
    m_documentStore = std::make_unique<framework::documents::FirebaseFirestore>(
        m_messenger, options, framework::documents::FirebaseFirestore::signedInUserOf(*m_hostedAuth));
}

// The defaults go in before the fetch, so there are values to read even if it fails, and the time
// limits before it so that they apply to it. Whether the fetch brought anything new is not looked
// at.
QCoro::Task<> ModuleApplication::initRemoteConfig() {
    const QCborMap defaults = shell::remoteConfigDefaults();
    co_await m_remoteConfig->initialize();
    co_await m_remoteConfig->setDefaults(defaults);
    co_await m_remoteConfig->setConfigSettings(shell::RemoteConfigService::kFetchTimeout,
                                               shell::RemoteConfigService::kMinimumFetchInterval);
    co_await m_remoteConfig->fetchAndActivate();
}

QCoro::Task<> ModuleApplication::initNotifications() {
    // The first callback words a notification when it is needed, from the localisation held at
    // that moment. A text "{count} new" with count = 3 becomes "3 new"; a name in braces without
    // an argument stays as it is. The second tells whether the application is active.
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

// The clients are lent as plain pointers: this object goes on owning them, and they must outlive
// the interface. Those taken from smart pointers are null if their step has not run, while the
// addresses of direct members are always valid.
void ModuleApplication::showInterface() {
    ModuleClients clients;
    clients.box = m_box.get();
    clients.remoteConfig = m_remoteConfigService.get();
    clients.hostedAuth = m_hostedAuth.get();
    clients.documentStore = m_documentStore.get();
    clients.backendAccess = m_backendAccess.get();
    clients.backendOrigin = m_backendOrigin;
    clients.assetFolder = m_assetsPath;
    clients.secureStorage = &m_secureStorage;
    clients.localVerification = &m_localVerification;
    clients.urlLauncher = &m_urlLauncher;
    clients.screenProtector = &m_screenProtector;
    clients.fileSelector = &m_fileSelector;
    clients.share = &m_share;
    clients.printing = &m_printing;
    clients.geolocator = &m_geolocator;
    clients.audioRecorder = &m_audioRecorder;
    clients.platformViews = &m_platformViews;
    clients.environment = m_environment;
    clients.localisation = m_localisation.get();
    clients.notifications = m_notifications.get();
    // Kept as a member, so the interface lives on after its root widget has been handed to the
    // host.
    m_interface = std::make_unique<ModuleInterface>(clients);
    attachRoot(m_interface->makeRoot(QDir(m_assetsPath).filePath(QStringLiteral("fonts"))));
}

// The reset context takes the sign-in client by reference, so initBackend must have succeeded
// before this screen can be shown.
void ModuleApplication::showStorageError(const QString& error, const QString& stackTrace) {
    attachRoot(new shell::StorageErrorScreen(
        error, stackTrace, fallbackLocalisation(),
        shell::ResetStorageContext{m_secureStorage, *m_hostedAuth, m_documentsFolder}));
}

// Uses the same screen as a storage error, but gives it a way to try again instead of a context
// for resetting the storage.
void ModuleApplication::showKeyringUnavailable(const QString& error, const QString& stackTrace) {
    attachRoot(new shell::StorageErrorScreen(error, stackTrace, fallbackLocalisation(),
                                             [this] { return retryFromBoxKey(); }));
}

// Runs a new sequence over fresh callbacks. They work on the same members, so the clients and the
// documents folder of the first run are still at hand.
QCoro::Task<> ModuleApplication::retryFromBoxKey() {
    shell::StartupSequence sequence(steps(), shell::logDiagnostic);
    co_await sequence.retryFromBoxKey();
}

// The fallback application runs outside the localisation layer: its screens get French of their own.
const framework::Localisation& ModuleApplication::fallbackLocalisation() {
    // Created on the first call and then kept, since callers get a reference to it. It does not
    // depend on m_localisation, which may be missing when startup stopped early.
    if (!m_fallbackLocalisation) {
        m_fallbackLocalisation = std::make_unique<framework::Localisation>(
            QDir(m_assetsPath).filePath(QStringLiteral("translations")), QString());
        m_fallbackLocalisation->initialise();
    }
    return *m_fallbackLocalisation;
}

// The exit code is set before the screen is built, and left alone for hosts that offer no such
// function. The theme is applied here because this path does not go through the interface. The
// screen takes no localisation, so it can appear even when that step has failed.
void ModuleApplication::showStartupFailure(shell::StartupSteps::FatalStep step, const QString& error) {
    if (m_setExitCode != nullptr) {
        m_setExitCode(m_hostContext, 1);
    }
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        framework::AppTheme::apply(*application, QDir(m_assetsPath).filePath(QStringLiteral("fonts")));
    }
    attachRoot(new shell::StartupFailureScreen(step, error));
}

// Hands the widget to the host along with the context it gave at construction. No pointer to the
// root is kept here.
void ModuleApplication::attachRoot(QWidget* root) {
    m_attachRootView(m_hostContext, root);
}

} // namespace quorvantis::app
