#include "platform/secure_storage_client.h"

#include "platform/channel_call.h"

#include <QCborMap>

namespace quorvantis::framework {

namespace {

const QString kChannel = QStringLiteral("quorvantis/secure_storage");

QCborMap withOptions(QCborMap arguments) {
    arguments.insert(QStringLiteral("options"),
                     QCborMap{{QStringLiteral("service"), QStringLiteral("quorvantis")}});
    return arguments;
}

} // namespace

// Arguments are built before any co_await: GCC 12 mishandles braced temporaries inside coroutine frames.
static QCborMap keyArguments(const QString& key) {
    QCborMap arguments;
    arguments.insert(QStringLiteral("key"), key);
    return withOptions(std::move(arguments));
}

QCoro::Task<std::optional<QString>> SecureStorageClient::read(QString key) {
    const QCborMap arguments = keyArguments(key);
    const QCborValue value = co_await callMethodValue(channels::MethodChannel(m_messenger, kChannel),
                                                      QStringLiteral("read"), arguments);
    co_return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QCoro::Task<> SecureStorageClient::write(QString key, QString value) {
    QCborMap arguments = keyArguments(key);
    arguments.insert(QStringLiteral("value"), value);
    co_await callMethodValue(channels::MethodChannel(m_messenger, kChannel), QStringLiteral("write"),
                             arguments);
}

QCoro::Task<> SecureStorageClient::remove(QString key) {
    const QCborMap arguments = keyArguments(key);
    co_await callMethodValue(channels::MethodChannel(m_messenger, kChannel), QStringLiteral("delete"),
                             arguments);
}

} // namespace quorvantis::framework
