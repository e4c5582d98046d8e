#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/event_channel.h"

#include <QCborValue>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorvantis::runner::firebase {

// One live snapshot stream on its own event channel. The document store has no push, so the stream
// reads again every interval, and at once when asked, and sends the answer only when it differs from the
// last one sent. A failed read sends its error once (until the next change) and the stream goes on.
// Cancelling stops the reads; an answer still on its way is dropped.
class SnapshotPoller : public std::enable_shared_from_this<SnapshotPoller> {
public:
    // The read; throws HostedError on failure.
    using Fetch = std::function<QCoro::Task<QCborValue>()>;

    SnapshotPoller(channels::BinaryMessenger& messenger, QString channel, Fetch fetch,
                   std::chrono::milliseconds interval, std::function<void()> onCancelled);
    ~SnapshotPoller();
    SnapshotPoller(const SnapshotPoller&) = delete;
    SnapshotPoller& operator=(const SnapshotPoller&) = delete;

    const QString& channel() const { return m_channelName; }
    // Registers the stream handler; the reads start when the module listens.
    void start();
    // A read now (after the client's own writes), or right after the one in flight.
    void refreshNow();
    // Ends the stream on this side: no more reads, and nothing sent of the one in flight.
    void stop();

private:
    QCoro::Task<> poll();
    void deliver(const QCborValue& snapshot);
    void fail(const QString& code, const QString& message);

    channels::BinaryMessenger& m_messenger;
    QString m_channelName;
    channels::EventChannel m_channel;
    Fetch m_fetch;
    std::chrono::milliseconds m_interval;
    std::function<void()> m_onCancelled;
    QTimer m_timer;
    std::optional<channels::EventSink> m_sink;
    std::optional<QCborValue> m_lastSent;
    QString m_lastError;
    bool m_inFlight = false;
    bool m_again = false;
};

} // namespace quorvantis::runner::firebase
