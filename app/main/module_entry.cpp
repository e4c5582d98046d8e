// The module's entry point: the engine calls it once, with the host's channels and root-view slot.
#include "module_application.h"
#include "quorvantis/engine.h"
#include "tasks/start_detached.h"

#include <QCoreApplication>

extern "C" QV_ENGINE_EXPORT int quorvantis_module_main(const QvModuleHost* host) {
    if (host == nullptr || host->attach_root_view == nullptr || host->messenger_api == nullptr) {
        return 1;
    }
    // Lives as long as the application object: the module stays loaded for the whole process.
    auto* application = new quorvantis::app::ModuleApplication(*host);
    application->setParent(QCoreApplication::instance());
    quorvantis::framework::startDetached(application->start());
    return 0;
}
