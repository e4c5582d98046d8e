// A stand-in application module for the runner's tests. QV_TEST_MODULE_OUT names a file that receives
// one line per argument (hex of its UTF-8 bytes); QV_TEST_MODULE_MODE is "show" (default), "never" (no
// root view, so no frame) or "close" (closes the window once it has been shown). QV_TEST_MODULE_PROBE names
// a channel to call; the answer's kind is written to the file as "PROBE success|error|notImplemented".
// QV_TEST_MODULE_EXIT_CODE, when set, is the exit code the module asks for.
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

extern "C" QV_ENGINE_EXPORT int quorvantis_module_main(const QvModuleHost* host) {
    const QString out = qEnvironmentVariable("QV_TEST_MODULE_OUT");
    if (!out.isEmpty()) {
        QFile file(out);
        if (file.open(QIODevice::WriteOnly)) {
            for (int i = 0; i < host->argc; ++i) {
                file.write(QByteArray(host->argv[i]).toHex() + "\n");
            }
            file.write("END\n");
        }
    }
    const QString probe = qEnvironmentVariable("QV_TEST_MODULE_PROBE");
    if (!probe.isEmpty()) {
        static quorvantis::channels::BinaryMessenger messenger(host->messenger, host->messenger_api);
        quorvantis::channels::MethodChannel(messenger, probe)
            .invokeMethod("probe", {}, [out](const quorvantis::channels::MethodResult& result) {
                static const char* kinds[] = {"success", "error", "notImplemented"};
                QFile file(out);
                if (file.open(QIODevice::Append)) {
                    file.write(QByteArray("PROBE ") + kinds[static_cast<int>(result.kind)] + "\n");
                }
            });
    }
    if (qEnvironmentVariableIsSet("QV_TEST_MODULE_EXIT_CODE")) {
        host->set_exit_code(host->context, qEnvironmentVariableIntValue("QV_TEST_MODULE_EXIT_CODE"));
    }
    const QString mode = qEnvironmentVariable("QV_TEST_MODULE_MODE", "show");
    if (mode == "never") {
        return 0;
    }
    auto* root = new QLabel(QStringLiteral("test module"));
    root->setObjectName("testRoot");
    host->attach_root_view(host->context, root);
    if (mode == "close") {
        auto* timer = new QTimer(root);
        QObject::connect(timer, &QTimer::timeout, root, [root] {
            if (root->window()->isVisible()) {
                root->window()->close();
            }
        });
        timer->start(50);
    }
    return 0;
}
