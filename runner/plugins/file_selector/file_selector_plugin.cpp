#include "file_selector_plugin.h"

#include <QApplication>
#include <QCborArray>

namespace quorvantis::runner {

void FileSelectorPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new FileSelectorPlugin(QvPluginRegistrarGetMessenger(registrar));
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<FileSelectorPlugin*>(instance); });
}

FileSelectorPlugin::FileSelectorPlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/file_selector")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            if (call.method == QLatin1String("openFiles")) {
                openFiles(responder);
            } else {
                responder.notImplemented();
            }
        });
}

FileSelectorPlugin::~FileSelectorPlugin() {
    delete m_dialog;
}

void FileSelectorPlugin::openFiles(const channels::MethodResponder& responder) {
    if (m_dialog) {
        responder.error(QStringLiteral("busy"), QStringLiteral("A file dialog is already open."));
        return;
    }
    // Over the window in front, so the dialog stays above it; a top-level dialog when there is none.
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QString::fromLatin1(kDialogName));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, responder](int result) {
        if (result != QDialog::Accepted) {
            responder.success(QCborValue(nullptr));
            return;
        }
        QCborArray paths;
        for (const QString& path : dialog->selectedFiles()) {
            paths.append(path);
        }
        responder.success(paths);
    });
    m_dialog = dialog;
    dialog->open();
}

} // namespace quorvantis::runner
