#pragma once

#include "quorvantis/channels/binary_messenger.h"

#include <QCborValue>
#include <QString>
#include <memory>

namespace quorvantis::channels {

// The producer's side of one stream; silent once the listener has cancelled or the stream has ended.
class EventSink {
public:
    EventSink(BinaryMessenger& messenger, QString channel, std::shared_ptr<bool> active);

    void success(const QCborValue& event) const;
    void error(const QString& code, const QString& message, const QCborValue& details = {}) const;
    void endOfStream() const;
    bool isActive() const { return *m_active; }

private:
    BinaryMessenger* m_messenger;
    QString m_channel;
    std::shared_ptr<bool> m_active;
};

} // namespace quorvantis::channels
