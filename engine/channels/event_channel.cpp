/*
 * Runs an event stream over one named channel by combining method calls in one direction with
 * reply-shaped messages in the other. The listening side installs a raw message handler and then
 * invokes "listen"; the producing side answers that call and pushes events through an EventSink on
 * the same name. Each side keeps a shared active flag that is cleared when its stream stops, so
 * late messages and late sink calls have no effect. The messenger is held by pointer and has to
 * outlive subscriptions and sinks.
 */
#include "quorvantis/channels/event_channel.h"

#include "quorvantis/channels/method_channel.h"
#include "quorvantis/channels/standard_codec.h"

namespace quorvantis::channels {

struct EventChannel::Subscription::State {
    BinaryMessenger* messenger;
    QString channel;
    Listener listener;
    bool active = true;

    // Removing the handler frees its entry, possibly while that handler is running; this works
    // because dispatch runs a copy.
    void stop() {
        active = false;
        messenger->setHandler(channel, {});
    }
};

EventChannel::Subscription& EventChannel::Subscription::operator=(Subscription&& other) noexcept {
    // Without this check, moving a subscription onto itself would cancel its own stream.
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void EventChannel::Subscription::cancel() {
    // A stream that has already ended or been refused is inactive, so destroying its subscription
    // sends no "cancel".
    if (!m_state || !m_state->active) {
        return;
    }
    m_state->stop();
    m_state->messenger->send(m_state->channel, StandardCodec::encodeMethodCall(
                                                   MethodCall{QStringLiteral("cancel"), QCborValue()}));
}

bool EventChannel::Subscription::isActive() const {
    return m_state && m_state->active;
}

EventChannel::EventChannel(BinaryMessenger& messenger, QString name)
    : m_messenger(messenger)
    , m_name(std::move(name)) {}

void EventChannel::setStreamHandler(StreamHandler handler) const {
    // Two levels of sharing: dispatch copies the handler for each message, so the outer pointer
    // lets the copies see the same current stream, while the inner flag belongs to one stream and
    // is shared with its sinks.
    auto current = std::make_shared<std::shared_ptr<bool>>();
    auto* messenger = &m_messenger;
    MethodChannel(m_messenger, m_name)
        .setMethodCallHandler([handler = std::move(handler), current, messenger,
                               name = m_name](const MethodCall& call, const MethodResponder& responder) {
            const auto stopCurrent = [&](const QCborValue& arguments) {
                if (*current && **current) {
                    **current = false;
                    if (handler.onCancel) {
                        handler.onCancel(arguments);
                    }
                    return true;
                }
                return false;
            };
            if (call.method == QLatin1String("listen")) {
                // A second "listen" ends the running stream first, with an undefined argument for
                // onCancel. The fresh flag below keeps sinks of the old stream silent.
                stopCurrent(QCborValue());
                *current = std::make_shared<bool>(true);
                const auto refusal = handler.onListen(call.arguments, EventSink(*messenger, name, *current));
                // Clearing the flag also silences a sink that onListen kept before refusing.
                if (refusal) {
                    **current = false;
                    responder.error(refusal->errorCode, refusal->errorMessage, refusal->errorDetails);
                } else {
                    responder.success();
                }
            } else if (call.method == QLatin1String("cancel")) {
                if (stopCurrent(call.arguments)) {
                    responder.success();
                } else {
                    responder.error(QStringLiteral("error"), QStringLiteral("No active stream to cancel"));
                }
            } else {
                responder.notImplemented();
            }
        });
}

EventChannel::Subscription EventChannel::listen(const QCborValue& arguments, Listener listener) const {
    Subscription subscription;
    subscription.m_state =
        std::make_shared<Subscription::State>(Subscription::State{&m_messenger, m_name, std::move(listener)});
    // Only the subscription owns the state for long. The handlers hold weak pointers, so they do
    // not keep a dropped stream alive, and the lock keeps the state valid if a callback destroys
    // the subscription.
    std::weak_ptr<Subscription::State> weak = subscription.m_state;
    // Installed before "listen" is sent, because the producer may emit events from within
    // onListen.
    m_messenger.setHandler(m_name, [weak](const QByteArray& message, const MessageResponder&) {
        const auto state = weak.lock();
        if (!state || !state->active) {
            return;
        }
        if (message.isEmpty()) {
            // Stopping before onDone makes a cancel from inside that callback do nothing.
            state->stop();
            if (state->listener.onDone) {
                state->listener.onDone();
            }
            return;
        }
        const MethodResult event = StandardCodec::decodeReply(message);
        if (event.isSuccess()) {
            if (state->listener.onEvent) {
                state->listener.onEvent(event.value);
            }
        } else if (state->listener.onError) {
            state->listener.onError(event.errorCode, event.errorMessage, event.errorDetails);
        }
    });
    MethodChannel(m_messenger, m_name)
        .invokeMethod(QStringLiteral("listen"), arguments, [weak](const MethodResult& result) {
            const auto state = weak.lock();
            if (!state || !state->active || result.isSuccess()) {
                return;
            }
            state->stop();
            if (state->listener.onError) {
                // A "not implemented" result has an empty error code, so the listener gets a
                // readable one instead.
                const QString code = result.kind == MethodResult::Kind::notImplemented
                                         ? QStringLiteral("not_implemented")
                                         : result.errorCode;
                state->listener.onError(code, result.errorMessage, result.errorDetails);
            }
        });
    return subscription;
}

} // namespace quorvantis::channels
