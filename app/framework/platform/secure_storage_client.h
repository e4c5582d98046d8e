#pragma once

#include "platform/secure_storage.h"
#include "quorvantis/channels/binary_messenger.h"

#include <QCborMap>
#include <QCborValue>

namespace quorvantis::framework {

// Secure storage through the secure-storage plugin. Every call passes the same option set, so the
// application only ever sees its own entries.
class SecureStorageClient : public SecureStorage {
public:
    explicit SecureStorageClient(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QCoro::Task<QCborValue> call(QString method, QCborMap arguments);

    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
