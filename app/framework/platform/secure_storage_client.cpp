/*
 * Carries reads, writes and removals of secrets over one method channel. Each operation builds its
 * arguments with keyArguments, which adds the shared options, and then goes through call, the one
 * place where plugin errors are sorted.
 */
#include "platform/secure_storage_client.h"

#include "platform/channel_call.h"
#include "platform/keyring_unavailable_error.h"

#include <QCborMap>

namespace quorvantis::framework {

namespace {

const QString kSecureStorageChannel = QStringLiteral("quorvantis/secure_storage");

// The service name has to stay the same in all operations, or entries written under one name would
// be looked up under another.
QCborMap withOptions(QCborMap arguments) {
    arguments.insert(QStringLiteral("options"),
                     QCborMap{{QStringLiteral("service"), QStringLiteral("quorvantis")}});
    return arguments;
}

} // namespace

// Awaiting inside the try block matters: the exception surfaces when the awaited call resumes, so
// handing the task on unawaited would bypass the translation.
QCoro::Task<QCborValue> SecureStorageClient::call(QString method, QCborMap arguments) {
    try {
        co_return co_await callMethodValue(channels::MethodChannel(m_messenger, kSecureStorageChannel),
                                           method, arguments);
    } catch (const PlatformException& error) {
        // Only the keyring code changes type. The bare throw below passes any other
        // PlatformException on with its code intact.
        if (error.code() == QLatin1String(KeyringUnavailableError::kCode)) {
            throw KeyringUnavailableError(QString::fromUtf8(error.what()));
        }
        throw;
    }
}

// Arguments are built before any co_await: GCC 12 mishandles braced temporaries inside coroutine frames.
static QCborMap keyArguments(const QString& key) {
    QCborMap arguments;
    arguments.insert(QStringLiteral("key"), key);
    return withOptions(std::move(arguments));
}

QCoro::Task<std::optional<QString>> SecureStorageClient::read(QString key) {
    const QCborMap arguments = keyArguments(key);
    const QCborValue value = co_await call(QStringLiteral("read"), arguments);
    // An empty string still counts as a stored value; a reply of any type but string reads as no
    // entry.
    co_return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QCoro::Task<> SecureStorageClient::write(QString key, QString value) {
    QCborMap arguments = keyArguments(key);
    arguments.insert(QStringLiteral("value"), value);
    co_await call(QStringLiteral("write"), arguments);
}

QCoro::Task<> SecureStorageClient::remove(QString key) {
    const QCborMap arguments = keyArguments(key);
    // The channel's name for this operation is delete, not remove.
    co_await call(QStringLiteral("delete"), arguments);
}

} // namespace quorvantis::framework
