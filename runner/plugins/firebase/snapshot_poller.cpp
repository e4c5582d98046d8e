/*
 * Runs a polling loop behind an event channel. A listener's arrival stores the sink and calls
 * refreshNow, which starts poll; poll awaits the fetch, passes the outcome to deliver or fail, and
 * starts the timer that leads back to refreshNow. The poller must be owned by a shared_ptr before
 * start is called, since the handlers and poll take their pointers from it.
 */
#include "snapshot_poller.h"

#include "hosted_error.h"

namespace quorvantis::runner::firebase {

SnapshotPoller::SnapshotPoller(channels::BinaryMessenger& messenger, QString channel, Fetch fetch,
                               std::chrono::milliseconds interval, std::function<void()> onCancelled)
    : m_messenger(messenger)
    , m_channelName(std::move(channel))
    , m_channel(m_messenger, m_channelName)
    , m_fetch(std::move(fetch))
    , m_interval(interval)
    , m_onCancelled(std::move(onCancelled)) {
    // Fires once per start, so the interval runs from the end of one read to the next and slow
    // reads do not pile up.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { refreshNow(); });
}

SnapshotPoller::~SnapshotPoller() {
    // The messenger is held by reference, so it must outlive the poller.
    m_messenger.setHandler(m_channelName, {});
}

void SnapshotPoller::start() {
    // Weak, because a strong pointer in the registered handlers could keep the poller alive and
    // its destructor from clearing them.
    const std::weak_ptr<SnapshotPoller> weak = weak_from_this();
    m_channel.setStreamHandler({
        [weak](const QCborValue&, const channels::EventSink& sink) -> std::optional<channels::MethodResult> {
            if (const auto self = weak.lock()) {
                self->m_sink = sink;
                self->refreshNow();
            }
            return std::nullopt;
        },
        [weak](const QCborValue&) {
            if (const auto self = weak.lock()) {
                self->stop();
                if (self->m_onCancelled) {
                    self->m_onCancelled();
                }
            }
        },
    });
}

void SnapshotPoller::stop() {
    m_sink.reset();
    m_timer.stop();
    m_again = false;
}

void SnapshotPoller::refreshNow() {
    if (!m_sink || !m_sink->isActive()) {
        return;
    }
    // However many requests arrive during a read, they lead to a single further one.
    if (m_inFlight) {
        m_again = true;
        return;
    }
    m_timer.stop();
    poll();
}

QCoro::Task<> SnapshotPoller::poll() {
    // Kept alive until the read ends, even when the stream is cancelled meanwhile.
    const auto self = shared_from_this();
    m_inFlight = true;
    try {
        const QCborValue snapshot = co_await m_fetch();
        deliver(snapshot);
    } catch (const HostedError& error) {
        fail(error.code(), error.message());
    } catch (const std::exception& error) {
        fail(QStringLiteral("internal"), QString::fromUtf8(error.what()));
    }
    // Cleared before refreshNow below, which would otherwise only set m_again and read nothing.
    m_inFlight = false;
    // The stream may have been stopped during the await; no new read may then be scheduled.
    if (!m_sink || !m_sink->isActive()) {
        co_return;
    }
    if (m_again) {
        m_again = false;
        refreshNow();
        co_return;
    }
    m_timer.start(m_interval);
}

void SnapshotPoller::deliver(const QCborValue& snapshot) {
    if (!m_sink || !m_sink->isActive()) {
        return;
    }
    // Any successful read clears the error, even when the snapshot is unchanged, so the same
    // failure is reported again if it returns.
    m_lastError.clear();
    if (m_lastSent && *m_lastSent == snapshot) {
        return;
    }
    m_lastSent = snapshot;
    m_sink->success(snapshot);
}

void SnapshotPoller::fail(const QString& code, const QString& message) {
    if (!m_sink || !m_sink->isActive()) {
        return;
    }
    const QString error = code + QLatin1Char('\n') + message;
    if (error == m_lastError) {
        return;
    }
    m_lastError = error;
    m_sink->error(code, message);
}

} // namespace quorvantis::runner::firebase
