/* The engine's C interface: what a runner needs to host the application module in a window.
 * Plain C so that the Linux runner and the Windows runner (and its test engine DLL) share one header. */
#ifndef QUORVANTIS_ENGINE_H
#define QUORVANTIS_ENGINE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(QV_ENGINE_BUILDING)
#define QV_ENGINE_EXPORT __declspec(dllexport)
#else
#define QV_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define QV_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QvViewController* QvViewControllerRef;
typedef struct QvEngine* QvEngineRef;
typedef struct QvView* QvViewRef;
typedef struct QvPluginRegistrar* QvPluginRegistrarRef;
typedef struct QvMessenger* QvMessengerRef;
typedef struct QvMessageResponseHandle QvMessageResponseHandle;

/* What the engine runs. Relative paths are resolved against the executable's folder. */
typedef struct {
    size_t struct_size;
    const char* assets_path;   /* UTF-8 */
    const char* icu_data_path; /* UTF-8 */
    const char* module_path;   /* UTF-8, the application module (data/app.so) */
    const char* entrypoint;    /* NULL or "" selects the module's default entry point */
    int entrypoint_argc;
    const char** entrypoint_argv; /* UTF-8 texts, the program name excluded */
    int32_t preference_a;         /* reserved, 0 */
    int32_t preference_b;         /* reserved, 0 */
} QvEngineProject;

/* Creates the engine, loads the module and a view of width x height physical pixels.
 * Returns NULL (and writes "Failed to create view controller." to stderr) when that fails. */
QV_ENGINE_EXPORT QvViewControllerRef QvViewControllerCreate(int width, int height,
                                                            const QvEngineProject* project);
QV_ENGINE_EXPORT void QvViewControllerDestroy(QvViewControllerRef controller);
QV_ENGINE_EXPORT QvEngineRef QvViewControllerGetEngine(QvViewControllerRef controller);
QV_ENGINE_EXPORT QvViewRef QvViewControllerGetView(QvViewControllerRef controller);
QV_ENGINE_EXPORT void QvViewControllerForceRedraw(QvViewControllerRef controller);
/* Offers a top-level window message to the engine first; true when the engine handled it. */
QV_ENGINE_EXPORT bool QvViewControllerHandleTopLevelWindowProc(QvViewControllerRef controller, void* window,
                                                               unsigned int message, uintptr_t wparam,
                                                               intptr_t lparam, intptr_t* result);

/* The native window of the view: an HWND on Windows, a QWidget* on Linux. */
QV_ENGINE_EXPORT void* QvViewGetNativeWindow(QvViewRef view);

typedef void (*QvNextFrameCallback)(void* user_data);
/* Calls the callback once, after the next frame the module's root view has produced. */
QV_ENGINE_EXPORT void QvEngineSetNextFrameCallback(QvEngineRef engine, QvNextFrameCallback callback,
                                                   void* user_data);
QV_ENGINE_EXPORT void QvEngineReloadSystemFonts(QvEngineRef engine);
QV_ENGINE_EXPORT QvPluginRegistrarRef QvEngineGetPluginRegistrar(QvEngineRef engine, const char* plugin_name);
/* The host side of the message channels. */
QV_ENGINE_EXPORT QvMessengerRef QvEngineGetMessenger(QvEngineRef engine);

/* The DPI of a monitor (HMONITOR on Windows, QScreen* on Linux; NULL is the primary one). */
QV_ENGINE_EXPORT unsigned int QvGetDpiForMonitor(void* monitor);
/* Re-synchronises the engine's output streams after the process's standard streams were reopened. */
QV_ENGINE_EXPORT void QvEngineResyncOutputStreams(void);
/* The exit code the module asked the process to end with when its window closes; 0 unless it set one. */
QV_ENGINE_EXPORT int QvEngineGetExitCode(QvEngineRef engine);

QV_ENGINE_EXPORT QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar);
QV_ENGINE_EXPORT const char* QvPluginRegistrarGetName(QvPluginRegistrarRef registrar);
/* Keeps a plugin object alive as long as the engine; release is called at shutdown, before the channels
 * close. */
QV_ENGINE_EXPORT void QvPluginRegistrarAttachPlugin(QvPluginRegistrarRef registrar, void* plugin,
                                                    void (*release)(void* plugin));

/* ---- Binary messages. Every buffer is copied; nothing is shared or freed across the boundary. ---- */

typedef struct {
    size_t struct_size;
    const char* channel;
    const uint8_t* message;
    size_t message_size;
    const QvMessageResponseHandle* response_handle;
} QvPlatformMessage;

typedef void (*QvMessageCallback)(QvMessengerRef messenger, const QvPlatformMessage* message,
                                  void* user_data);
/* data is NULL and size 0 when nobody handles the channel or the handler gave an empty reply. */
typedef void (*QvReplyCallback)(const uint8_t* data, size_t size, void* user_data);

/* The four messenger operations; the module gets them as a table since it never links the engine. */
typedef struct {
    size_t struct_size;
    bool (*send)(QvMessengerRef messenger, const char* channel, const uint8_t* message, size_t message_size,
                 QvReplyCallback reply, void* user_data);
    bool (*send_response)(QvMessengerRef messenger, const QvMessageResponseHandle* handle,
                          const uint8_t* data, size_t data_size);
    void (*set_callback)(QvMessengerRef messenger, const char* channel, QvMessageCallback callback,
                         void* user_data);
} QvMessengerApi;

QV_ENGINE_EXPORT const QvMessengerApi* QvMessengerGetApi(void);

/* ---- Platform views (the embedded browser). ---- */

/* Makes the native child widget of a platform view; params are codec bytes from the module. */
typedef void* (*QvPlatformViewFactory)(int64_t view_id, const uint8_t* params, size_t params_size,
                                       void* user_data);
QV_ENGINE_EXPORT void QvPluginRegistrarRegisterViewFactory(QvPluginRegistrarRef registrar,
                                                           const char* view_type,
                                                           QvPlatformViewFactory factory, void* user_data);

/* ---- What the engine hands to the module's entry point. ---- */

typedef struct QvModuleHostContext QvModuleHostContext;

typedef struct {
    size_t struct_size;
    QvModuleHostContext* context;
    QvMessengerRef messenger; /* the module's side of the channels */
    const QvMessengerApi* messenger_api;
    /* Places the module's root view (a QWidget*) in the engine's view; the engine takes ownership. */
    void (*attach_root_view)(QvModuleHostContext* context, void* root_view);
    /* Asks the plugin that registered view_type for a native view; NULL when there is none. */
    void* (*create_platform_view)(QvModuleHostContext* context, const char* view_type, int64_t view_id,
                                  const uint8_t* params, size_t params_size);
    const char* assets_path; /* absolute */
    int argc;
    const char** argv;
    /* The code the process ends with when the window closes (0 until set): a module whose start failed
     * sets 1. Present when struct_size covers it. */
    void (*set_exit_code)(QvModuleHostContext* context, int exit_code);
} QvModuleHost;

/* The module's entry point. The default one is named QV_MODULE_DEFAULT_ENTRYPOINT. */
typedef int (*QvModuleEntryPoint)(const QvModuleHost* host);
#define QV_MODULE_DEFAULT_ENTRYPOINT "quorvantis_module_main"

#ifdef __cplusplus
}
#endif

#endif
