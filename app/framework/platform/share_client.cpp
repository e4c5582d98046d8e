/*
 * Packs files or text into a map, sends it over the share channel and maps the reply's word to an
 * Outcome. Both public methods go through call, so they treat replies and errors alike.
 */
#include "platform/share_client.h"

#include "platform/channel_call.h"
#include "platform/platform_exception.h"

#include <QCborArray>
#include <QCborMap>

namespace quorvantis::framework {

QCoro::Task<ShareClient::Outcome> ShareClient::shareFiles(QStringList paths, QStringList mimeTypes,
                                                          QString subject) {
    // Paths and media types travel as two parallel arrays, so the entries must be in the same
    // order: the second type describes the second path.
    const QCborMap arguments{{QStringLiteral("paths"), QCborArray::fromStringList(paths)},
                             {QStringLiteral("mimeTypes"), QCborArray::fromStringList(mimeTypes)},
                             {QStringLiteral("subject"), subject}};
    co_return co_await call(QStringLiteral("shareFiles"), arguments);
}

QCoro::Task<ShareClient::Outcome> ShareClient::shareText(QString text, QString subject) {
    const QCborMap arguments{{QStringLiteral("text"), text}, {QStringLiteral("subject"), subject}};
    co_return co_await call(QStringLiteral("shareText"), arguments);
}

// Dismissal is a normal outcome, not an exception. toString gives an empty string for a reply of
// another type, which therefore falls through to bad_reply.
QCoro::Task<ShareClient::Outcome> ShareClient::call(QString method, QCborValue arguments) {
    const QCborValue value =
        co_await callMethodValue(channels::MethodChannel(m_messenger, QStringLiteral("quorvantis/share")),
                                 method, std::move(arguments));
    if (value.toString() == QLatin1String("success")) {
        co_return Outcome::success;
    }
    if (value.toString() == QLatin1String("dismissed")) {
        co_return Outcome::dismissed;
    }
    throw PlatformException(QStringLiteral("bad_reply"),
                            QStringLiteral("The share plugin answered neither success nor dismissed."));
}

} // namespace quorvantis::framework
