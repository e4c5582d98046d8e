/*
 * Connects C++ channel handlers and replies to the engine's C messenger table, which takes plain
 * function pointers with a user data pointer. A reply function travels as a heap object that
 * replyTrampoline frees, while handlers live in m_handlers and reach dispatch through a pointer to
 * their entry. The engine's registration therefore has to change before the entry it points to is
 * freed.
 */
#include "quorvantis/channels/binary_messenger.h"

namespace quorvantis::channels {

namespace {

void replyTrampoline(const uint8_t* data, size_t size, void* userData) {
    // Takes back ownership of the object made in send, so it is freed even when the reply function
    // throws.
    std::unique_ptr<BinaryMessenger::Reply> reply(static_cast<BinaryMessenger::Reply*>(userData));
    (*reply)(
        QByteArray(reinterpret_cast<const char*>(data), data != nullptr ? static_cast<qsizetype>(size) : 0));
}

} // namespace

BinaryMessenger::BinaryMessenger(QvMessengerRef messenger, const QvMessengerApi* api)
    : m_messenger(messenger)
    , m_api(api) {}

BinaryMessenger::~BinaryMessenger() {
    for (const auto& [channel, handler] : m_handlers) {
        m_api->set_callback(m_messenger, channel.toUtf8().constData(), nullptr, nullptr);
    }
}

bool BinaryMessenger::send(const QString& channel, const QByteArray& message, Reply reply) const {
    const QByteArray name = channel.toUtf8();
    auto* heapReply = reply ? new Reply(std::move(reply)) : nullptr;
    const bool sent =
        m_api->send(m_messenger, name.constData(), reinterpret_cast<const uint8_t*>(message.constData()),
                    static_cast<size_t>(message.size()), heapReply ? replyTrampoline : nullptr, heapReply);
    // A refused send leaves the reply object here; after an accepted one, replyTrampoline deletes
    // it.
    if (!sent) {
        delete heapReply;
    }
    return sent;
}

void BinaryMessenger::dispatch(QvMessengerRef messenger, const QvPlatformMessage* message, void* userData) {
    const auto* entry = static_cast<const Entry*>(userData);
    // A copy, so a handler may replace or remove itself while it runs.
    const Handler handler = entry->handler;
    handler(QByteArray(reinterpret_cast<const char*>(message->message),
                       static_cast<qsizetype>(message->message_size)),
            MessageResponder(messenger, entry->api, message->response_handle));
}

void BinaryMessenger::setHandler(const QString& channel, Handler handler) {
    const QByteArray name = channel.toUtf8();
    if (!handler) {
        m_api->set_callback(m_messenger, name.constData(), nullptr, nullptr);
        m_handlers.erase(channel);
        return;
    }
    auto entry = std::make_unique<Entry>(Entry{std::move(handler), m_api});
    // The new entry is registered before the assignment below frees the old one, so the engine is
    // not left holding a dangling pointer.
    m_api->set_callback(m_messenger, name.constData(), dispatch, entry.get());
    m_handlers[channel] = std::move(entry);
}

} // namespace quorvantis::channels
