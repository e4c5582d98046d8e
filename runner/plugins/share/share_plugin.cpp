/*
 * Answers two methods on one channel. Text goes straight to the clipboard and is answered at once;
 * a file path is checked, then passed to m_dialog with a function that reads the file, and the
 * dialog answers through the responder once the user has chosen. The handler captures this, so the
 * plugin lives on the heap and is freed by the callback attached to the registrar.
 */
#include "share_plugin.h"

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

void SharePlugin::shareText(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborValue text = arguments.toMap().value(QStringLiteral("text"));
    // A missing "text" comes back as undefined and a number stays a number, so both are refused.
    // An empty string passes and replaces what the clipboard held.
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
    // A missing or non-array "paths" becomes an empty array, so the size test stops it before
    // at(0) is reached. Two paths are refused as well.
    if (paths.size() != 1 || !paths.at(0).isString() || paths.at(0).toString().isEmpty()) {
        responder.error(QStringLiteral("bad_arguments"), QStringLiteral("shareFiles takes one file path."));
        return;
    }
    const QString source = paths.at(0).toString();
    // The lambda keeps its own copy of the path and opens the file only when the dialog calls it,
    // so a file removed while the dialog is open ends as a read failure with Qt's reason. For
    // /tmp/a.pdf the suggested name is a.pdf.
    m_dialog.offer(
        map.value(QStringLiteral("subject")).toString(), QFileInfo(source).fileName(),
        [source](QString& failure) -> std::optional<QByteArray> {
            QFile file(source);
            if (!file.open(QIODevice::ReadOnly)) {
                failure = file.errorString();
                return std::nullopt;
            }
            return file.readAll();
        },
        responder);
}

} // namespace quorvantis::runner
