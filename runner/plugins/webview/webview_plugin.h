#pragma once

#include "quorvantis/engine.h"
#include "webview_library.h"

#include <QLibrary>
#include <QString>

namespace quorvantis::runner {

// The embedded browser: the factory of the platform view type "quorvantis/webview". Each view is a
// QWebEngineView of its own, made by the web view library (see WebViewHost), which is opened at the first
// view and never at start, since mapping Qt WebEngine costs the start-up a great deal. The view's params
// are {"userAgent"}; its channels are "quorvantis/webview/" + id (methods) and the same + "/events".
class WebviewPlugin {
public:
    static constexpr const char* kViewType = "quorvantis/webview";

    static void registerWith(QvPluginRegistrarRef registrar);
    // QV_WEBVIEW_LIBRARY_NAME in the "lib" folder beside the executable.
    static QString libraryPath();

    WebviewPlugin(QvMessengerRef messenger, QString libraryPath);

    // The view's native widget, or null when the library cannot be opened or refuses the params.
    void* createView(int64_t viewId, const uint8_t* params, size_t paramsSize);

private:
    QvMessengerRef m_messenger;
    // Never unloaded: the views it made outlive the plugin at shutdown.
    QLibrary m_library;
    QvWebviewCreateView m_create = nullptr;
};

} // namespace quorvantis::runner
