#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/event_sink.h"
#include "quorvantis/channels/method_result.h"

#include <QCborValue>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::channels {

// A stream over a channel. The listening side sends "listen" and "cancel" calls; the producing side answers
// them and sends events as success replies, errors as error replies and the end as an empty message.
class EventChannel {
public:
    struct StreamHandler {
        // Returns an error result to refuse the listener.
        std::function<std::optional<MethodResult>(const QCborValue& arguments, const EventSink& sink)>
            onListen;
        std::function<void(const QCborValue& arguments)> onCancel;
    };
    struct Listener {
        std::function<void(const QCborValue& event)> onEvent;
        std::function<void(const QString& code, const QString& message, const QCborValue& details)> onError;
        std::function<void()> onDone;
    };

    // Cancels the stream when cancelled explicitly or destroyed.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { cancel(); }
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        void cancel();
        bool isActive() const;

    private:
        friend class EventChannel;
        struct State;
        std::shared_ptr<State> m_state;
    };

    EventChannel(BinaryMessenger& messenger, QString name);

    void setStreamHandler(StreamHandler handler) const;
    [[nodiscard]] Subscription listen(const QCborValue& arguments, Listener listener) const;

private:
    BinaryMessenger& m_messenger;
    QString m_name;
};

} // namespace quorvantis::channels
