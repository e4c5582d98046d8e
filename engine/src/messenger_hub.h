#pragma once

#include "quorvantis/engine.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>

struct QvMessenger;

namespace quorvantis::engine {

// The two ends of the message channels: the host (plugins) and the module. A message sent from one end is
// delivered, as a copy and from the event loop, to the handler the other end set for its channel.
class MessengerHub : public QObject {
public:
    MessengerHub();
    ~MessengerHub() override;

    QvMessengerRef hostEnd() { return m_host; }
    QvMessengerRef moduleEnd() { return m_module; }

    bool send(QvMessengerRef from, const char* channel, QByteArray message, QvReplyCallback reply,
              void* userData);
    bool respond(const QvMessageResponseHandle* handle, QByteArray data);
    void setCallback(QvMessengerRef end, const char* channel, QvMessageCallback callback, void* userData);

private:
    struct Handler {
        QvMessageCallback callback = nullptr;
        void* userData = nullptr;
    };
    struct PendingReply {
        QvReplyCallback callback = nullptr;
        void* userData = nullptr;
    };

    QvMessengerRef peerOf(QvMessengerRef end) const;
    QHash<QString, Handler>& handlersOf(QvMessengerRef end);
    void deliver(QvMessengerRef to, QString channel, QByteArray message, quint64 replyId);
    void completeReply(quint64 replyId, const QByteArray& data);

    QvMessengerRef m_host;
    QvMessengerRef m_module;
    QHash<QString, Handler> m_hostHandlers;
    QHash<QString, Handler> m_moduleHandlers;
    QHash<quint64, PendingReply> m_pendingReplies;
    quint64 m_nextReplyId = 1;
};

} // namespace quorvantis::engine
