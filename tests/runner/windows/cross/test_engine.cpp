// A stand-in for the engine library: implements the engine's C interface with a plain child window and
// logs what the runner asks of it. QV_TEST_ENGINE_FAIL_CREATE makes view creation fail.
#include "host_probe.h"
#include "quorvantis/engine.h"
#include "test_log.h"

#include <cstdio>
#include <map>
#include <memory>
#include <shellscalingapi.h>
#include <string>
#include <utility>
#include <vector>

using quorvantis::testing::HostProbe;
using quorvantis::testing::TestLog;

// Created by probeChannel for one message and filled in by apiRespond, which records the reply's
// size but not its bytes.
struct QvMessageResponseHandle {
    bool answered = false;
    size_t size = 0;
};

struct QvMessenger {
    struct Handler {
        QvMessageCallback callback;
        void* userData;
    };
    std::map<std::string, Handler> handlers;
};

struct QvPluginRegistrar {
    std::string name;
    QvMessenger* messenger;
    // Each plugin is kept with its own release function, which QvViewControllerDestroy calls.
    std::vector<std::pair<void*, void (*)(void*)>> plugins;
};

struct QvEngine {
    QvMessenger messenger;
    // Held by pointer because QvEngineGetPluginRegistrar hands out raw addresses: the vector may
    // grow without moving the registrars themselves.
    std::vector<std::unique_ptr<QvPluginRegistrar>> registrars;
    QvNextFrameCallback nextFrame = nullptr;
    void* nextFrameData = nullptr;
};

struct QvView {
    HWND window = nullptr;
};

// Engine and view are held by value, so the references handed out for them stay valid until the
// controller is deleted.
struct QvViewController {
    QvEngine engine;
    QvView view;
};

namespace {

constexpr wchar_t kViewClass[] = L"QV_TEST_ENGINE_VIEW";
// A redraw request posts the first message, and handling it posts the second, so the probe starts
// after the frame and its callback.
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT kProbeMessage = WM_APP + 2;
constexpr char kProbedChannel[] = "quorvantis/url_launcher";

std::string flag(bool value) {
    return value ? "1" : "0";
}

// The entry point and its arguments are logged in hex, so spaces or line breaks in them cannot
// break up the log. A null entry point is logged like an empty one.
void logProject(int width, int height, const QvEngineProject& project) {
    TestLog::write("create " + std::to_string(width) + " " + std::to_string(height));
    TestLog::write("assets " + std::string(project.assets_path));
    TestLog::write("icu " + std::string(project.icu_data_path));
    TestLog::write("module " + std::string(project.module_path));
    TestLog::write("entrypoint " + TestLog::hex(project.entrypoint ? project.entrypoint : ""));
    TestLog::write("argc " + std::to_string(project.entrypoint_argc));
    for (int i = 0; i < project.entrypoint_argc; ++i) {
        TestLog::write("arg " + TestLog::hex(project.entrypoint_argv[i]));
    }
}

// Logs the host's visibility on both sides of the callback, which shows whether the callback is
// what shows the window.
void produceFrame(HWND window, QvViewController* controller) {
    HWND host = GetParent(window);
    TestLog::write("frame visible_before " + flag(IsWindowVisible(host)));
    // The slot is emptied before the call, so a callback runs once for each time it is set and can
    // set another one while it runs.
    if (auto callback = std::exchange(controller->engine.nextFrame, nullptr)) {
        callback(controller->engine.nextFrameData);
        TestLog::write("frame_callback visible_after " + flag(IsWindowVisible(host)));
    }
    PostMessageW(window, kProbeMessage, 0, 0);
}

// Sends on a channel a plugin opened, the way the module would, and logs the reply's size.
void probeChannel(QvViewController* controller) {
    auto handler = controller->engine.messenger.handlers.find(kProbedChannel);
    if (handler == controller->engine.messenger.handlers.end()) {
        TestLog::write(std::string("no_handler ") + kProbedChannel);
        return;
    }
    static constexpr uint8_t kCall[] = {0xa0};
    // The handle lives on the stack and is read right after the callback, so the plugin has to
    // answer before the callback returns.
    QvMessageResponseHandle response;
    const QvPlatformMessage message{sizeof(QvPlatformMessage), kProbedChannel, kCall, sizeof(kCall),
                                    &response};
    handler->second.callback(&controller->engine.messenger, &message, handler->second.userData);
    TestLog::write("reply " + std::string(kProbedChannel) + " answered " + flag(response.answered) +
                   " size " + std::to_string(response.size));
}

// The controller is stored in the window's user data, which is null while the window is being
// created and again during its destruction. Messages in those spans go to the default procedure,
// as do all but the two private ones.
LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* controller = reinterpret_cast<QvViewController*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (controller != nullptr && message == kFrameMessage) {
        produceFrame(window, controller);
        return 0;
    }
    if (controller != nullptr && message == kProbeMessage) {
        probeChannel(controller);
        HostProbe::run(window);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND createViewWindow(int width, int height) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = viewProcedure;
    description.hInstance = GetModuleHandleW(nullptr);
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.lpszClassName = kViewClass;
    // The result is not read: registering the class again in the same process fails, and the first
    // registration stays in force.
    RegisterClassExW(&description);
    // A child window needs a parent, and no host is known yet, so it starts under HWND_MESSAGE.
    // The frame and probe steps take GetParent as the host, so the runner must have moved the view
    // into its window by then.
    return CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Answers within the call itself, with no data, so a caller that waits for a reply does not wait
// forever.
bool apiSend(QvMessengerRef, const char* channel, const uint8_t*, size_t, QvReplyCallback reply,
             void* userData) {
    TestLog::write("send " + std::string(channel));
    if (reply != nullptr) {
        reply(nullptr, 0, userData);
    }
    return true;
}

bool apiRespond(QvMessengerRef, const QvMessageResponseHandle* handle, const uint8_t*, size_t size) {
    // The interface passes the handle as const, but the object made in probeChannel is not const,
    // so writing to it is allowed.
    auto* response = const_cast<QvMessageResponseHandle*>(handle);
    response->answered = true;
    response->size = size;
    return true;
}

void apiSetCallback(QvMessengerRef messenger, const char* channel, QvMessageCallback callback,
                    void* userData) {
    TestLog::write("channel " + std::string(channel));
    // Setting a channel again replaces its earlier callback and user data.
    messenger->handlers[channel] = QvMessenger::Handler{callback, userData};
}

constexpr QvMessengerApi kMessengerApi{sizeof(QvMessengerApi), apiSend, apiRespond, apiSetCallback};

} // namespace

extern "C" {

// The project is logged before anything can fail, so the log shows the arguments of a failed
// creation too. Failure gives null; otherwise the caller owns the controller and ends it with
// QvViewControllerDestroy.
QvViewControllerRef QvViewControllerCreate(int width, int height, const QvEngineProject* project) {
    logProject(width, height, *project);
    if (_wgetenv(L"QV_TEST_ENGINE_FAIL_CREATE") != nullptr) {
        std::fputs("Failed to create view controller.\n", stderr);
        return nullptr;
    }
    auto controller = std::make_unique<QvViewController>();
    controller->view.window = createViewWindow(width, height);
    if (controller->view.window == nullptr) {
        std::fputs("Failed to create view controller.\n", stderr);
        return nullptr;
    }
    SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller.get()));
    return controller.release();
}

void QvViewControllerDestroy(QvViewControllerRef controller) {
    if (controller == nullptr) {
        return;
    }
    // Read before anything is torn down, so the log tells whether the controller is destroyed
    // while its host window still exists.
    HWND host = GetParent(controller->view.window);
    TestLog::write("destroy host_window_exists " + flag(IsWindow(host) && host != GetDesktopWindow()));
    // Plugins are released first, while the messenger and the view window they may still use are
    // alive.
    for (auto& registrar : controller->engine.registrars) {
        for (auto& [plugin, release] : registrar->plugins) {
            release(plugin);
        }
    }
    // Cleared before DestroyWindow, which sends messages to the view procedure, so none of them
    // reaches the controller.
    SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, 0);
    DestroyWindow(controller->view.window);
    delete controller;
}

QvEngineRef QvViewControllerGetEngine(QvViewControllerRef controller) {
    return &controller->engine;
}

QvViewRef QvViewControllerGetView(QvViewControllerRef controller) {
    return &controller->view;
}

void QvViewControllerForceRedraw(QvViewControllerRef controller) {
    TestLog::write("force_redraw");
    // Posted, so the frame is produced from the message loop after this call has returned.
    PostMessageW(controller->view.window, kFrameMessage, 0, 0);
}

// True means that the engine has dealt with the message and that result holds the answer. A font
// change is only noted here and left to the runner by returning false.
bool QvViewControllerHandleTopLevelWindowProc(QvViewControllerRef, void*, unsigned int message, uintptr_t,
                                              intptr_t, intptr_t* result) {
    if (message == WM_FONTCHANGE) {
        TestLog::write("offered font_change");
    }
    if (message == HostProbe::kEngineOwnedMessage) {
        *result = HostProbe::kEngineOwnedResult;
        return true;
    }
    return false;
}

void* QvViewGetNativeWindow(QvViewRef view) {
    return view->window;
}

// There is one slot, so a callback set before the next frame replaces the one waiting.
void QvEngineSetNextFrameCallback(QvEngineRef engine, QvNextFrameCallback callback, void* userData) {
    TestLog::write("next_frame_callback");
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
}

void QvEngineReloadSystemFonts(QvEngineRef) {
    TestLog::write("reload_fonts");
}

QvPluginRegistrarRef QvEngineGetPluginRegistrar(QvEngineRef engine, const char* pluginName) {
    TestLog::write("registrar " + std::string(pluginName));
    // Each call makes a new registrar, even for a name already used. The returned pointer lives as
    // long as the controller.
    engine->registrars.push_back(
        std::make_unique<QvPluginRegistrar>(QvPluginRegistrar{pluginName, &engine->messenger, {}}));
    return engine->registrars.back().get();
}

QvMessengerRef QvEngineGetMessenger(QvEngineRef engine) {
    return &engine->messenger;
}

unsigned int QvGetDpiForMonitor(void* monitor) {
    // 96 is the answer if the query fails, since its result is not checked.
    UINT dpiX = 96;
    UINT dpiY = 96;
    GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpiX, &dpiY);
    TestLog::write("dpi " + std::to_string(dpiX));
    return dpiX;
}

void QvEngineResyncOutputStreams(void) {
    TestLog::write("resync_output_streams");
}

QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar) {
    return registrar->messenger;
}

const char* QvPluginRegistrarGetName(QvPluginRegistrarRef registrar) {
    return registrar->name.c_str();
}

void QvPluginRegistrarAttachPlugin(QvPluginRegistrarRef registrar, void* plugin, void (*release)(void*)) {
    registrar->plugins.emplace_back(plugin, release);
}

const QvMessengerApi* QvMessengerGetApi(void) {
    return &kMessengerApi;
}

void QvPluginRegistrarRegisterViewFactory(QvPluginRegistrarRef registrar, const char* viewType,
                                          QvPlatformViewFactory, void*) {
    // Only the registration is logged; the factory is not kept, so this engine never creates a
    // platform view.
    TestLog::write("view_factory " + registrar->name + " " + viewType);
}

} // extern "C"
