/*
 * Carries messages and replies between the two ends, each of which has its own table of handlers
 * by channel name. Sending stores the reply callback under a number and queues the delivery, so no
 * handler runs inside the sender's call. The receiver gets a handle holding that number, and
 * responding with it queues the reply callback. The C function table at the end copies incoming
 * buffers and forwards to the hub named by the messenger.
 */
#include "messenger_hub.h"

#include <QMetaObject>

// Both ends hold the same hub; which end one is depends only on its address.
struct QvMessenger {
    quorvantis::engine::MessengerHub* hub;
};

// A response handle is only ever an id; it points to nothing the other side could free.
struct QvMessageResponseHandle {
    quint64 id;
};

namespace quorvantis::engine {

MessengerHub::MessengerHub()
    : m_host(new QvMessenger{this})
    , m_module(new QvMessenger{this}) {}

MessengerHub::~MessengerHub() {
    delete m_host;
    delete m_module;
}

QvMessengerRef MessengerHub::peerOf(QvMessengerRef end) const {
    return end == m_host ? m_module : m_host;
}

QHash<QString, MessengerHub::Handler>& MessengerHub::handlersOf(QvMessengerRef end) {
    return end == m_host ? m_hostHandlers : m_moduleHandlers;
}

bool MessengerHub::send(QvMessengerRef from, const char* channel, QByteArray message, QvReplyCallback reply,
                        void* userData) {
    if (channel == nullptr) {
        return false;
    }
    quint64 replyId = 0;
    if (reply != nullptr) {
        // Numbers start at 1, so 0 can mean that no reply is wanted.
        replyId = m_nextReplyId++;
        m_pendingReplies.insert(replyId, PendingReply{reply, userData});
    }
    QMetaObject::invokeMethod(
        this,
        [this, to = peerOf(from), name = QString::fromUtf8(channel), message = std::move(message), replyId] {
            deliver(to, name, message, replyId);
        },
        Qt::QueuedConnection);
    // True means the message was queued, not that a handler exists. Deletion of the hub discards
    // deliveries still in the queue.
    return true;
}

void MessengerHub::deliver(QvMessengerRef to, QString channel, QByteArray message, quint64 replyId) {
    // The handler is looked up at delivery time, so one set after sending but before delivery
    // still receives the message. It is a copy, so the callback may replace or remove its own
    // entry.
    const auto handler = handlersOf(to).value(channel);
    if (handler.callback == nullptr) {
        // With no handler the sender still gets its reply, with null data and size 0. For number 0
        // nothing is pending, so the call has no effect.
        completeReply(replyId, {});
        return;
    }
    const QByteArray name = channel.toUtf8();
    // The handle lives on the heap until the handler responds, possibly much later.
    auto* handle = replyId != 0 ? new QvMessageResponseHandle{replyId} : nullptr;
    // The name and bytes belong to this call; a handler that needs them later must copy them. Only
    // the response handle outlives it.
    const QvPlatformMessage platformMessage{sizeof(QvPlatformMessage), name.constData(),
                                            reinterpret_cast<const uint8_t*>(message.constData()),
                                            static_cast<size_t>(message.size()), handle};
    handler.callback(to, &platformMessage, handler.userData);
}

// Uses up the handle even when it returns false, so each handle may be passed here once.
bool MessengerHub::respond(const QvMessageResponseHandle* handle, QByteArray data) {
    if (handle == nullptr) {
        return false;
    }
    const quint64 id = handle->id;
    delete handle;
    if (!m_pendingReplies.contains(id)) {
        return false;
    }
    QMetaObject::invokeMethod(
        this, [this, id, data = std::move(data)] { completeReply(id, data); }, Qt::QueuedConnection);
    return true;
}

void MessengerHub::completeReply(quint64 replyId, const QByteArray& data) {
    // Taking the entry out before the call ensures that a reply callback runs at most once, even
    // if it sends new messages.
    const auto pending = m_pendingReplies.take(replyId);
    if (pending.callback == nullptr) {
        return;
    }
    // An empty answer arrives as nullptr with size 0, just as when the channel has no handler.
    pending.callback(data.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(data.constData()),
                     static_cast<size_t>(data.size()), pending.userData);
}

// A channel has one handler per end: a new callback replaces the old, and a null one removes it.
void MessengerHub::setCallback(QvMessengerRef end, const char* channel, QvMessageCallback callback,
                               void* userData) {
    if (channel == nullptr) {
        return;
    }
    auto& handlers = handlersOf(end);
    if (callback == nullptr) {
        handlers.remove(QString::fromUtf8(channel));
    } else {
        handlers.insert(QString::fromUtf8(channel), Handler{callback, userData});
    }
}

} // namespace quorvantis::engine

namespace {

bool apiSend(QvMessengerRef messenger, const char* channel, const uint8_t* message, size_t size,
             QvReplyCallback reply, void* userData) {
    if (messenger == nullptr) {
        return false;
    }
    // The bytes are copied because delivery happens after this function returns, when the caller
    // may have freed its buffer. A null message counts as empty whatever size says.
    QByteArray copy(reinterpret_cast<const char*>(message), static_cast<qsizetype>(message ? size : 0));
    return messenger->hub->send(messenger, channel, std::move(copy), reply, userData);
}

bool apiRespond(QvMessengerRef messenger, const QvMessageResponseHandle* handle, const uint8_t* data,
                size_t size) {
    if (messenger == nullptr) {
        return false;
    }
    QByteArray copy(reinterpret_cast<const char*>(data), static_cast<qsizetype>(data ? size : 0));
    return messenger->hub->respond(handle, std::move(copy));
}

void apiSetCallback(QvMessengerRef messenger, const char* channel, QvMessageCallback callback,
                    void* userData) {
    if (messenger != nullptr) {
        messenger->hub->setCallback(messenger, channel, callback, userData);
    }
}

// The table has static storage, so the pointer given to the module and plugins stays valid
// throughout.
constexpr QvMessengerApi kMessengerApi{sizeof(QvMessengerApi), apiSend, apiRespond, apiSetCallback};

} // namespace

extern "C" const QvMessengerApi* QvMessengerGetApi(void) {
    return &kMessengerApi;
}
