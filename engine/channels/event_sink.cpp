/*
 * Sends a producer's events, errors and end marker as one-way messages, as long as the flag shared
 * with the stream handler and other copies of the sink is set.
 */
#include "quorvantis/channels/event_sink.h"

#include "quorvantis/channels/standard_codec.h"

namespace quorvantis::channels {

EventSink::EventSink(BinaryMessenger& messenger, QString channel, std::shared_ptr<bool> active)
    : m_messenger(&messenger)
    , m_channel(std::move(channel))
    , m_active(std::move(active)) {}

void EventSink::success(const QCborValue& event) const {
    if (*m_active) {
        m_messenger->send(m_channel, StandardCodec::encodeSuccess(event));
    }
}

void EventSink::error(const QString& code, const QString& message, const QCborValue& details) const {
    if (*m_active) {
        m_messenger->send(m_channel, StandardCodec::encodeError(code, message, details));
    }
}

void EventSink::endOfStream() const {
    // Clearing the shared flag first lets the end marker go out once, even across copies. A
    // "cancel" arriving afterwards finds no active stream and does not run onCancel.
    if (*m_active) {
        *m_active = false;
        m_messenger->send(m_channel, {});
    }
}

} // namespace quorvantis::channels
