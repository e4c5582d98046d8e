#pragma once

#include "quorvantis/channels/event_channel.h"

#include <QCborValue>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::framework::documents {

// A live snapshot stream while it is held: cancelling it (or destroying it) stops the plugin's reads.
class SnapshotSubscription {
public:
    using OnEvent = std::function<void(const QCborValue& event)>;
    using OnError = std::function<void(const QString& code, const QString& message)>;

    SnapshotSubscription() = default;
    ~SnapshotSubscription() { cancel(); }
    SnapshotSubscription(SnapshotSubscription&&) noexcept = default;
    SnapshotSubscription& operator=(SnapshotSubscription&& other) noexcept;

    void cancel();
    bool isActive() const { return m_state && !m_state->cancelled; }

    // The shared part the opening call fills in once the plugin has named the stream's channel.
    struct State {
        bool cancelled = false;
        std::optional<channels::EventChannel> channel;
        channels::EventChannel::Subscription events;
        OnEvent onEvent;
        OnError onError;
    };
    explicit SnapshotSubscription(std::shared_ptr<State> state)
        : m_state(std::move(state)) {}

private:
    std::shared_ptr<State> m_state;
};

} // namespace quorvantis::framework::documents
