/*
 * Registers the factory of the web view type and forwards each creation to a function resolved
 * from a separate library. The registrar owns the plugin, and the factory gets the same pointer
 * back as its instance. The first createView resolves the function; later calls reuse it.
 */
#include "webview_plugin.h"

#include "shared_open_gl_context.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace quorvantis::runner {

void WebviewPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new WebviewPlugin(QvPluginRegistrarGetMessenger(registrar), libraryPath());
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<WebviewPlugin*>(instance); });
    QvPluginRegistrarRegisterViewFactory(
        registrar, kViewType,
        [](int64_t viewId, const uint8_t* params, size_t size, void* instance) {
            return static_cast<WebviewPlugin*>(instance)->createView(viewId, params, size);
        },
        plugin);
}

QString WebviewPlugin::libraryPath() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("lib/") + QString::fromLatin1(QV_WEBVIEW_LIBRARY_NAME));
}

WebviewPlugin::WebviewPlugin(QvMessengerRef messenger, QString libraryPath)
    : m_messenger(messenger)
    , m_library(std::move(libraryPath)) {}

void* WebviewPlugin::createView(int64_t viewId, const uint8_t* params, size_t paramsSize) {
    // Just a successful resolve is kept, so after a failure the next view tries again.
    if (m_create == nullptr) {
        // A missing context is reported but does not stop the view from being made.
        if (!ensureSharedOpenGlContext()) {
            std::fprintf(stderr, "No OpenGL context for the web views: their pages will not show.\n");
        }
        // resolve() loads the library if needed, so null covers both a file that cannot be opened
        // and an absent symbol.
        m_create = reinterpret_cast<QvWebviewCreateView>(m_library.resolve(QV_WEBVIEW_CREATE_VIEW));
        if (m_create == nullptr) {
            std::fprintf(stderr, "Cannot open the web view library: %s\n",
                         qPrintable(m_library.errorString()));
            return nullptr;
        }
    }
    return m_create(viewId, params, paramsSize, m_messenger, QvMessengerGetApi());
}

} // namespace quorvantis::runner
