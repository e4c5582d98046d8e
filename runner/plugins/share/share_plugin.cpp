#include "share_plugin.h"

#include "whole_file_writer.h"

#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>

namespace quorvantis::runner {

void SharePlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new SharePlugin(QvPluginRegistrarGetMessenger(registrar));
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<SharePlugin*>(instance); });
}

SharePlugin::SharePlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/share")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            if (call.method == QLatin1String("shareFiles")) {
                shareFiles(call.arguments, responder);
            } else if (call.method == QLatin1String("shareText")) {
                shareText(call.arguments, responder);
            } else {
                responder.notImplemented();
            }
        });
}

SharePlugin::~SharePlugin() {
    delete m_dialog;
}

void SharePlugin::shareText(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborValue text = arguments.toMap().value(QStringLiteral("text"));
    if (!text.isString()) {
        responder.error(QStringLiteral("bad_arguments"), QStringLiteral("shareText needs a text."));
        return;
    }
    QGuiApplication::clipboard()->setText(text.toString());
    responder.success(QStringLiteral("success"));
}

void SharePlugin::shareFiles(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborMap map = arguments.toMap();
    const QCborArray paths = map.value(QStringLiteral("paths")).toArray();
    if (paths.size() != 1 || !paths.at(0).isString() || paths.at(0).toString().isEmpty()) {
        responder.error(QStringLiteral("bad_arguments"), QStringLiteral("shareFiles takes one file path."));
        return;
    }
    if (m_dialog) {
        responder.error(QStringLiteral("busy"), QStringLiteral("A share dialog is already open."));
        return;
    }
    const QString source = paths.at(0).toString();
    const QFileInfo info(source);
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QString::fromLatin1(kDialogName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setWindowTitle(map.value(QStringLiteral("subject")).toString());
    const QString suffix = info.suffix();
    if (!suffix.isEmpty()) {
        dialog->setNameFilter(suffix.toUpper() + QStringLiteral(" (*.") + suffix + QStringLiteral(")"));
        dialog->setDefaultSuffix(suffix);
    }
    dialog->selectFile(info.fileName());
    m_dialog = dialog;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, source, responder](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            responder.success(QStringLiteral("dismissed"));
            return;
        }
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            responder.error(QStringLiteral("read_failed"), file.errorString());
            return;
        }
        const QString failure = writeWholeFile(chosen.first(), file.readAll());
        if (failure.isNull()) {
            responder.success(QStringLiteral("success"));
        } else {
            responder.error(QStringLiteral("write_failed"), failure);
        }
    });
    dialog->open();
}

} // namespace quorvantis::runner
