/*
 * Runs the whole module in the test process, with its plugins on one end of a messenger hub and
 * the module on the other. Constructing the host builds only the hub and the plugins; start() then
 * fills the host structure, creates the module from it and runs the start-up, while root views
 * arrive through a callback. The holder owns the current view and root() lends it to the test.
 * Teardown goes view, module, plugins, hub.
 */
#include "module_host.h"

#include "firebase_app_check_plugin.h"
#include "firebase_auth_plugin.h"
#include "firebase_core_plugin.h"
#include "firebase_firestore_plugin.h"
#include "firebase_remote_config_plugin.h"
#include "keychain_session_store.h"
#include "local_auth/local_auth_plugin.h"
#include "memory_session_store.h"
#include "messenger_hub.h"
#include "module_application.h"
#include "secure_storage/secure_storage_plugin.h"
#include "url_launcher/url_launcher_plugin.h"

namespace quorvantis::testing {

namespace {

// What the engine's opaque context stands for here: the holder of the root view.
struct RootHolder {
    std::unique_ptr<QWidget> root;
};

std::unique_ptr<runner::firebase::SessionStore> sessionStore(ModuleHost::Sessions sessions) {
    if (sessions == ModuleHost::Sessions::inKeyring) {
        return std::make_unique<runner::firebase::KeychainSessionStore>();
    }
    // The table is made afresh on each call, so one host's session entries are not handed to the
    // next.
    return std::make_unique<MemorySessionStore>(std::make_shared<QHash<QString, QByteArray>>());
}

} // namespace

struct ModuleHost::Parts {
    using Sessions = ModuleHost::Sessions;

    Parts(const QString& assets, Sessions sessions)
        : auth(hub.hostEnd(), sessionStore(sessions))
        , assetsPath(assets.toUtf8()) {}

    // Declared first, so that it exists before the plugins that take its host end and is destroyed
    // after them.
    engine::MessengerHub hub;
    runner::firebase::FirebaseCorePlugin core{hub.hostEnd()};
    runner::firebase::FirebaseAuthPlugin auth;
    runner::firebase::FirebaseRemoteConfigPlugin remoteConfig{hub.hostEnd()};
    runner::firebase::FirebaseAppCheckPlugin appCheck{hub.hostEnd()};
    runner::firebase::FirebaseFirestorePlugin firestore{hub.hostEnd(),
                                                        runner::firebase::FirestorePluginConfig::defaults()};
    runner::SecureStoragePlugin secureStorage{hub.hostEnd()};
    runner::LocalAuthPlugin localAuth{hub.hostEnd()};
    // Nothing is opened outside the test.
    runner::UrlLauncherPlugin urlLauncher{hub.hostEnd(), [](const QUrl&) {
                                              return false;
                                          }};
    // Keeps the UTF-8 bytes alive as long as the module, since start() passes only a pointer into
    // them.
    QByteArray assetsPath;
    RootHolder holder;
    std::unique_ptr<app::ModuleApplication> module;
};

ModuleHost::ModuleHost(const QString& assetsPath, Sessions sessions)
    : m_parts(std::make_unique<Parts>(assetsPath, sessions)) {}

ModuleHost::~ModuleHost() {
    // The module's screens go before the module whose localisation they read.
    m_parts->holder.root.reset();
}

void ModuleHost::start() {
    QvModuleHost host{};
    host.struct_size = sizeof(QvModuleHost);
    // The callback captures nothing and finds the holder through this pointer, which stays valid
    // because Parts lives on the heap.
    host.context = reinterpret_cast<QvModuleHostContext*>(&m_parts->holder);
    host.messenger = m_parts->hub.moduleEnd();
    host.messenger_api = QvMessengerGetApi();
    host.attach_root_view = [](QvModuleHostContext* context, void* view) {
        reinterpret_cast<RootHolder*>(context)->root.reset(static_cast<QWidget*>(view));
    };
    host.assets_path = m_parts->assetsPath.constData();
    m_parts->module = std::make_unique<app::ModuleApplication>(host);
    m_parts->module->start();
}

// Null until a view has been attached; the pointer is borrowed and dangles once another view
// replaces it.
QWidget* ModuleHost::root() const {
    return m_parts->holder.root.get();
}

} // namespace quorvantis::testing
