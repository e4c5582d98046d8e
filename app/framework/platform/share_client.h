#pragma once

#include "quorvantis/channels/binary_messenger.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace quorvantis::framework {

// The module's side of the share plugin ("quorvantis/share"). Failures of the platform side are
// PlatformExceptions with its code ("read_failed", "write_failed", "busy", ...).
class ShareClient {
public:
    enum class Outcome { success, dismissed };

    explicit ShareClient(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}
    virtual ~ShareClient() = default;

    // Offers the files (absolute paths, each with its media type) under the subject.
    virtual QCoro::Task<Outcome> shareFiles(QStringList paths, QStringList mimeTypes, QString subject);
    // Hands the text on; on Linux it lands on the clipboard and the caller says so.
    virtual QCoro::Task<Outcome> shareText(QString text, QString subject);

private:
    QCoro::Task<Outcome> call(QString method, QCborValue arguments);

    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
