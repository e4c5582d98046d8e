/*
 * Declares the object behind the engine handle and the records it hands to plugins and the module.
 * It is obtained only through its factory function, which leaves it fully wired with the module's
 * start still queued. Plugins and view factories should be registered before control returns to
 * the event loop. Raw pointers to its members are given out, so it must outlive their users.
 */
#pragma once

#include "engine_view.h"
#include "messenger_hub.h"
#include "quorvantis/engine.h"

#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct QvPluginRegistrar {
    std::string name;
    QvMessengerRef messenger;
    struct QvEngine* engine;
};

struct QvModuleHostContext;

namespace quorvantis::engine {

// One running engine: the loaded application module, its view, the channels and the plugins' registrars.
class EngineCore : public QObject {
public:
    // Returns nullptr when the module cannot be loaded or has no such entry point.
    static std::unique_ptr<EngineCore> create(QSize viewSize, const QvEngineProject& project);
    // Defined in the source file, where QvModuleHostContext is complete, as the unique_ptr holding
    // it requires.
    ~EngineCore() override;

    EngineView* view() const { return m_view; }
    MessengerHub& messenger() { return m_messenger; }
    QvPluginRegistrarRef registrar(const char* pluginName);
    void attachPlugin(void* plugin, void (*release)(void*));
    void registerViewFactory(const char* viewType, QvPlatformViewFactory factory, void* userData);
    void* createPlatformView(const char* viewType, int64_t viewId, const uint8_t* params, size_t size);
    void reloadSystemFonts();
    int exitCode() const { return m_exitCode; }
    void setExitCode(int exitCode) { m_exitCode = exitCode; }

private:
    EngineCore() = default;
    void runModule();

    struct ViewFactory {
        QvPlatformViewFactory factory;
        void* userData;
    };
    struct AttachedPlugin {
        void* plugin;
        void (*release)(void*);
    };

    // Declared first and so destroyed last among the members, after the registrars that point to
    // its host end.
    MessengerHub m_messenger;
    // Becomes null by itself if a Qt parent deletes the view, so users must check it.
    QPointer<EngineView> m_view;
    QLibrary m_module;
    QvModuleEntryPoint m_entry = nullptr;
    std::string m_assetsPath;
    std::vector<std::string> m_arguments;
    // Points into m_arguments, entry for entry.
    std::vector<const char*> m_argumentPointers;
    std::map<std::string, std::unique_ptr<QvPluginRegistrar>> m_registrars;
    std::map<std::string, ViewFactory> m_viewFactories;
    std::vector<AttachedPlugin> m_plugins;
    std::unique_ptr<QvModuleHostContext> m_hostContext;
    QvModuleHost m_host{};
    int m_exitCode = 0;
};

} // namespace quorvantis::engine
