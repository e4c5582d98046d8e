// The C interface over EngineCore. The opaque handles are the engine's own objects.
#include "engine_core.h"
#include "quorvantis/engine.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <iostream>

using quorvantis::engine::EngineCore;

// The core is never null: a controller is allocated only after the core was created. The functions
// below therefore check the controller but not its core.
struct QvViewController {
    std::unique_ptr<EngineCore> core;
};

namespace {

// An engine handle is the EngineCore address under another type, so this cast only reverses the
// one made when the handle was given out. It does not check for null; callers do that first.
EngineCore* coreOf(QvEngineRef engine) {
    return reinterpret_cast<EngineCore*>(engine);
}

} // namespace

extern "C" {

// Returns nullptr after one message on stderr, whether the arguments were refused or the core
// could not be created. On success the caller owns the controller and gives it back through
// QvViewControllerDestroy.
QvViewControllerRef QvViewControllerCreate(int width, int height, const QvEngineProject* project) {
    std::unique_ptr<EngineCore> core;
    if (project != nullptr && width >= 0 && height >= 0 && QGuiApplication::instance() != nullptr) {
        const qreal ratio = QGuiApplication::primaryScreen() != nullptr
                                ? QGuiApplication::primaryScreen()->devicePixelRatio()
                                : 1.0;
        // Qt sizes widgets in logical units, so the pixel size is divided by the screen's ratio
        // and truncated: 1000 x 600 at ratio 1.5 becomes 666 x 400. Without a primary screen the
        // ratio is 1.
        core = EngineCore::create(QSize(int(width / ratio), int(height / ratio)), *project);
    }
    if (!core) {
        std::fputs("Failed to create view controller.\n", stderr);
        std::fflush(stderr);
        return nullptr;
    }
    return new QvViewController{std::move(core)};
}

void QvViewControllerDestroy(QvViewControllerRef controller) {
    delete controller;
}

QvEngineRef QvViewControllerGetEngine(QvViewControllerRef controller) {
    return controller != nullptr ? reinterpret_cast<QvEngineRef>(controller->core.get()) : nullptr;
}

QvViewRef QvViewControllerGetView(QvViewControllerRef controller) {
    // The view can vanish before the controller, because a Qt parent deletes its children; the
    // core's guarded pointer then reads as null.
    if (controller == nullptr || controller->core->view() == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<QvViewRef>(controller->core->view());
}

void QvViewControllerForceRedraw(QvViewControllerRef controller) {
    if (controller != nullptr && controller->core->view() != nullptr) {
        controller->core->view()->requestFrame();
    }
}

bool QvViewControllerHandleTopLevelWindowProc(QvViewControllerRef, void*, unsigned int, uintptr_t, intptr_t,
                                              intptr_t*) {
    // Qt delivers window events to the view itself; nothing reaches the engine through the top level.
    return false;
}

// The handle already is the widget's address, so the caller may cast the result to QWidget*.
void* QvViewGetNativeWindow(QvViewRef view) {
    return view;
}

// The callback runs once, after the next paint of the root view, and then is dropped. userData
// must stay valid until then or until the view is destroyed.
void QvEngineSetNextFrameCallback(QvEngineRef engine, QvNextFrameCallback callback, void* userData) {
    if (engine != nullptr && callback != nullptr && coreOf(engine)->view() != nullptr) {
        coreOf(engine)->view()->addNextFrameCallback([callback, userData] { callback(userData); });
    }
}

void QvEngineReloadSystemFonts(QvEngineRef engine) {
    if (engine != nullptr) {
        coreOf(engine)->reloadSystemFonts();
    }
}

// The registrar belongs to the engine; callers must not free it or use it after the controller is
// destroyed.
QvPluginRegistrarRef QvEngineGetPluginRegistrar(QvEngineRef engine, const char* pluginName) {
    return engine != nullptr ? coreOf(engine)->registrar(pluginName) : nullptr;
}

QvMessengerRef QvEngineGetMessenger(QvEngineRef engine) {
    return engine != nullptr ? coreOf(engine)->messenger().hostEnd() : nullptr;
}

// A null monitor means the primary screen, and 96 is the answer when there is no screen at all.
unsigned int QvGetDpiForMonitor(void* monitor) {
    auto* screen = monitor != nullptr ? static_cast<QScreen*>(monitor) : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96;
    }
    // Logical DPI and scale are multiplied, then rounded: 96 at a ratio of 1.25 gives 120.
    return static_cast<unsigned int>(std::lround(screen->logicalDotsPerInch() * screen->devicePixelRatio()));
}

void QvEngineResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    // A stream that has failed ignores further output until its error state is cleared.
    std::cout.clear();
    std::cerr.clear();
}

int QvEngineGetExitCode(QvEngineRef engine) {
    return engine != nullptr ? coreOf(engine)->exitCode() : 0;
}

QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar) {
    return registrar != nullptr ? registrar->messenger : nullptr;
}

// The text lives inside the registrar, so the pointer is valid as long as the engine is.
const char* QvPluginRegistrarGetName(QvPluginRegistrarRef registrar) {
    return registrar != nullptr ? registrar->name.c_str() : "";
}

// Plugins are stored on the engine, not on the registrar, so one release order covers them all.
void QvPluginRegistrarAttachPlugin(QvPluginRegistrarRef registrar, void* plugin, void (*release)(void*)) {
    if (registrar != nullptr) {
        coreOf(registrar->engine)->attachPlugin(plugin, release);
    }
}

void QvPluginRegistrarRegisterViewFactory(QvPluginRegistrarRef registrar, const char* viewType,
                                          QvPlatformViewFactory factory, void* userData) {
    if (registrar != nullptr) {
        coreOf(registrar->engine)->registerViewFactory(viewType, factory, userData);
    }
}

} // extern "C"
