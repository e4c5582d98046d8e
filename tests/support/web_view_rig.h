#pragma once

#include "engine_core.h"
#include "engine_plugin_registry.h"
#include "platform/platform_view_host.h"
#include "platform/platform_view_host_provider.h"
#include "plugin_registrant.h"
#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/view_controller.h"
#include "state/provider_container.h"

namespace quorvantis::testing {

// A running engine with every plugin of the runner registered as the runner does, and the module's way to
// its platform views and channels as the module gets them: a WebView made over the container is the
// webview plugin's real view.
struct WebViewRig {
    static EngineProject project() {
        EngineProject project;
        project.modulePath = QString(QV_TEST_MODULE).toStdString();
        project.assetsPath = "data/assets";
        return project;
    }
    // What the engine's create_platform_view does with the module's context.
    static void* createInEngine(QvModuleHostContext* context, const char* viewType, int64_t viewId,
                                const uint8_t* params, size_t size) {
        return reinterpret_cast<engine::EngineCore*>(context)->createPlatformView(viewType, viewId, params,
                                                                                  size);
    }

    WebViewRig() { runner::registerPlatformPlugins(registry); }

    ViewController controller{100, 100, project()};
    runner::EnginePluginRegistry registry{controller.engine()};
    engine::EngineCore& core = *reinterpret_cast<engine::EngineCore*>(controller.engine());
    channels::BinaryMessenger module{core.messenger().moduleEnd(), QvMessengerGetApi()};
    framework::PlatformViewHost views{module, reinterpret_cast<QvModuleHostContext*>(&core), createInEngine};
    framework::state::ProviderContainer container{
        {framework::platformViewHostProvider.overrideWithValue(&views)}};
};

} // namespace quorvantis::testing
