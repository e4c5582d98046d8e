/*
 * Loads the application module, finds its entry point and hands it a table of host functions, data
 * pointers and one end of the message channels. Creation only prepares this; the entry point is
 * called later from the event loop, so the runner can register plugins and view factories in
 * between. The running module calls back through the static host functions, which reach the core
 * by way of the context. On destruction the plugins go first and the view second, while the
 * messenger and registrars still exist.
 */
#include "engine_core.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <cstdio>

// Gives the module an opaque handle to pass back, so the plain host functions can find their
// engine.
struct QvModuleHostContext {
    quorvantis::engine::EngineCore* core;
};

namespace quorvantis::engine {

namespace {

QString resolvePath(const char* path) {
    const QString text = QString::fromUtf8(path != nullptr ? path : "");
    if (QDir::isAbsolutePath(text)) {
        return QDir::cleanPath(text);
    }
    // Relative paths start at the executable's folder, not the working directory: with the program
    // in /opt/app, "data/app.so" becomes "/opt/app/data/app.so".
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(text));
}

// The module passes an untyped pointer, which must be a QWidget. The view takes ownership of it by
// making it a child.
void hostAttachRootView(QvModuleHostContext* context, void* rootView) {
    if (context != nullptr && context->core->view() != nullptr) {
        context->core->view()->attachRootView(static_cast<QWidget*>(rootView));
    }
}

void hostSetExitCode(QvModuleHostContext* context, int exitCode) {
    if (context != nullptr) {
        context->core->setExitCode(exitCode);
    }
}

void* hostCreatePlatformView(QvModuleHostContext* context, const char* viewType, int64_t viewId,
                             const uint8_t* params, size_t size) {
    return context != nullptr ? context->core->createPlatformView(viewType, viewId, params, size) : nullptr;
}

} // namespace

// Each early return destroys the half-built core through the unique_ptr. The view is made only
// after the module and entry point are found, so a failure leaves no widget behind.
std::unique_ptr<EngineCore> EngineCore::create(QSize viewSize, const QvEngineProject& project) {
    std::unique_ptr<EngineCore> core(new EngineCore());
    core->m_module.setFileName(resolvePath(project.module_path));
    if (!core->m_module.load()) {
        std::fprintf(stderr, "Cannot load the application module: %s\n",
                     qPrintable(core->m_module.errorString()));
        return nullptr;
    }
    const char* entryName = project.entrypoint != nullptr && project.entrypoint[0] != '\0'
                                ? project.entrypoint
                                : QV_MODULE_DEFAULT_ENTRYPOINT;
    core->m_entry = reinterpret_cast<QvModuleEntryPoint>(core->m_module.resolve(entryName));
    if (core->m_entry == nullptr) {
        std::fprintf(stderr, "The application module has no entry point %s\n", entryName);
        return nullptr;
    }
    core->m_assetsPath = resolvePath(project.assets_path).toStdString();
    for (int i = 0; i < project.entrypoint_argc; ++i) {
        core->m_arguments.emplace_back(project.entrypoint_argv[i] != nullptr ? project.entrypoint_argv[i]
                                                                             : "");
    }
    // The pointers are taken in a second loop because growing m_arguments can move its strings,
    // and short strings keep their text inside the object. Neither vector may change afterwards,
    // as the host table points into both.
    for (const auto& argument : core->m_arguments) {
        core->m_argumentPointers.push_back(argument.c_str());
    }
    core->m_view = new EngineView(viewSize);
    // The context and host table are members because the module may keep using them after its
    // entry point returns. They hold the core's own address, which stays fixed on the heap when
    // the unique_ptr is moved.
    core->m_hostContext = std::make_unique<QvModuleHostContext>(QvModuleHostContext{core.get()});
    core->m_host = QvModuleHost{sizeof(QvModuleHost),
                                core->m_hostContext.get(),
                                core->m_messenger.moduleEnd(),
                                QvMessengerGetApi(),
                                hostAttachRootView,
                                hostCreatePlatformView,
                                core->m_assetsPath.c_str(),
                                static_cast<int>(core->m_argumentPointers.size()),
                                core->m_argumentPointers.data(),
                                hostSetExitCode};
    // The module starts from the event loop, once the runner has registered the plugins.
    QTimer::singleShot(0, core.get(), [engine = core.get()] { engine->runModule(); });
    return core;
}

EngineCore::~EngineCore() {
    // Plugins are released in reverse order of attachment, so one attached later can still rely on
    // an earlier one: A then B is released as B then A.
    for (auto it = m_plugins.rbegin(); it != m_plugins.rend(); ++it) {
        it->release(it->plugin);
    }
    // If a parent window has already deleted the view, the guarded pointer is null and this does
    // nothing.
    delete m_view;
    // The module stays loaded: the engine owns it for the life of the process.
}

void EngineCore::runModule() {
    // A non-zero result is only reported. It does not become the exit code, which the module sets
    // separately through the host table.
    const int result = m_entry(&m_host);
    if (result != 0) {
        std::fprintf(stderr, "The application module's entry point returned %d\n", result);
    }
}

QvPluginRegistrarRef EngineCore::registrar(const char* pluginName) {
    const std::string name = pluginName != nullptr ? pluginName : "";
    // One registrar exists per name: asking again returns the same pointer. The map holds
    // unique_ptrs, so the address stays put as more names are added.
    auto& slot = m_registrars[name];
    if (!slot) {
        slot = std::make_unique<QvPluginRegistrar>(
            QvPluginRegistrar{name, m_messenger.hostEnd(), reinterpret_cast<QvEngine*>(this)});
    }
    return slot.get();
}

// A plugin without a release function is not recorded, since there would be nothing to call at
// shutdown.
void EngineCore::attachPlugin(void* plugin, void (*release)(void*)) {
    if (plugin != nullptr && release != nullptr) {
        m_plugins.push_back(AttachedPlugin{plugin, release});
    }
}

void EngineCore::registerViewFactory(const char* viewType, QvPlatformViewFactory factory, void* userData) {
    if (viewType != nullptr && factory != nullptr) {
        // Registering a type again replaces its earlier factory. userData is stored as given and
        // must stay valid while views can be created.
        m_viewFactories[viewType] = ViewFactory{factory, userData};
    }
}

// Returns nullptr for a type with no factory; otherwise the factory's result is passed on
// unchanged.
void* EngineCore::createPlatformView(const char* viewType, int64_t viewId, const uint8_t* params,
                                     size_t size) {
    const auto it = m_viewFactories.find(viewType != nullptr ? viewType : "");
    if (it == m_viewFactories.end()) {
        return nullptr;
    }
    return it->second.factory(viewId, params, size, it->second.userData);
}

void EngineCore::reloadSystemFonts() {
    if (m_view == nullptr) {
        return;
    }
    QEvent fontChange(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(m_view, &fontChange);
    // findChildren searches the whole tree, so widgets nested inside the root view receive the
    // event too. sendEvent delivers at once and takes no ownership, which is why one event on the
    // stack can serve them all.
    for (auto* child : m_view->findChildren<QWidget*>()) {
        QCoreApplication::sendEvent(child, &fontChange);
    }
    m_view->requestFrame();
}

} // namespace quorvantis::engine
