/*
 * Opens the desktop's file dialogs through the plugin and turns its answers into paths.
 * openFiles() checks a list itself, while the three calls that give a single path share
 * optionalPath(). In both, a null answer means the user cancelled and a value of the wrong kind is
 * a bad_reply exception.
 */
#include "platform/file_selector.h"

#include "platform/channel_call.h"
#include "platform/platform_exception.h"

#include <QCborArray>
#include <QCborMap>

namespace quorvantis::framework {

QCoro::Task<QStringList> FileSelector::openFiles() {
    const QCborValue value = co_await callMethodValue(
        channels::MethodChannel(m_messenger, QStringLiteral("quorvantis/file_selector")),
        QStringLiteral("openFiles"));
    // A cancelled dialog answers null.
    if (value.isNull()) {
        co_return QStringList();
    }
    if (!value.isArray()) {
        throw PlatformException(QStringLiteral("bad_reply"),
                                QStringLiteral("The file selector answered without a list of paths."));
    }
    QStringList paths;
    for (const QCborValue& path : value.toArray()) {
        // One entry of the wrong kind fails the whole call, so the caller never gets a shortened
        // list.
        if (!path.isString()) {
            throw PlatformException(QStringLiteral("bad_reply"),
                                    QStringLiteral("The file selector answered a path that is not a text."));
        }
        paths.append(path.toString());
    }
    co_return paths;
}

QCoro::Task<std::optional<QString>> FileSelector::openFile() {
    co_return co_await optionalPath(QStringLiteral("openFile"), QCborValue(nullptr));
}

QCoro::Task<std::optional<QString>> FileSelector::chooseFolder(QString title) {
    QCborMap arguments;
    arguments.insert(QStringLiteral("title"), title);
    // The plugin's name for this method differs from the one used here.
    co_return co_await optionalPath(QStringLiteral("getDirectoryPath"), arguments);
}

// The bytes travel with the request and the plugin does the writing, so the path that comes back
// is for information and needs no second write.
QCoro::Task<std::optional<QString>> FileSelector::saveFile(SaveFileRequest request) {
    const QCborMap arguments{{QStringLiteral("title"), request.title},
                             {QStringLiteral("suggestedName"), request.suggestedName},
                             {QStringLiteral("extensions"), QCborArray::fromStringList(request.extensions)},
                             {QStringLiteral("bytes"), request.bytes}};
    co_return co_await optionalPath(QStringLiteral("saveFile"), arguments);
}

// Null becomes nullopt and a text is returned as it is, even an empty one, so callers tell a
// cancel by the missing value and not by an empty path.
QCoro::Task<std::optional<QString>> FileSelector::optionalPath(QString method, QCborValue arguments) {
    const QCborValue value = co_await callMethodValue(
        channels::MethodChannel(m_messenger, QStringLiteral("quorvantis/file_selector")), method,
        std::move(arguments));
    if (value.isNull()) {
        co_return std::nullopt;
    }
    if (!value.isString()) {
        throw PlatformException(QStringLiteral("bad_reply"),
                                QStringLiteral("The file selector answered a path that is not a text."));
    }
    co_return value.toString();
}

} // namespace quorvantis::framework
