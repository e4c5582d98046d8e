#include "platform/file_selector.h"

#include "platform/channel_call.h"
#include "platform/platform_exception.h"

#include <QCborArray>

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
        if (!path.isString()) {
            throw PlatformException(QStringLiteral("bad_reply"),
                                    QStringLiteral("The file selector answered a path that is not a text."));
        }
        paths.append(path.toString());
    }
    co_return paths;
}

} // namespace quorvantis::framework
