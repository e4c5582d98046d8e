#pragma once

#include "core/backend_clock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace quorvantis::backend {

// An SNTP server (server mode, stratum 1) on a loopback UDP port, answering from the backend clock so a
// client's clock check has a server it can reach in tests and on one machine. Tests can shift its time,
// silence it and send a reply of their own before (or instead of) the real one.
class SntpResponder {
public:
    struct Settings {
        // Added to the backend clock in the answers.
        std::int64_t offsetMs = 0;
        // No real answer is sent.
        bool silent = false;
        // Sent as is to the asking port before the real answer, when not empty.
        std::string extraReply{};
    };

    explicit SntpResponder(const BackendClock& clock);
    ~SntpResponder();
    SntpResponder(const SntpResponder&) = delete;
    SntpResponder& operator=(const SntpResponder&) = delete;

    // Binds 127.0.0.1 (port 0 picks a free one) and answers on a thread; the bound port, or -1.
    int start(int port);
    // Safe to call from several threads at once.
    void stop();
    int port() const { return m_port; }

    void configure(Settings settings);
    Settings settings() const;
    // The source port of the last request received, answered or not; 0 before the first.
    int lastSourcePort() const { return m_lastSourcePort.load(); }

private:
    void serve();
    void answer(const unsigned char* request, std::size_t size, const void* peer, unsigned peerSize);

    const BackendClock& m_clock;
    mutable std::mutex m_mutex;
    std::mutex m_stopMutex;
    Settings m_settings;
    std::atomic<int> m_lastSourcePort{0};
    std::atomic<bool> m_running{false};
    int m_socket = -1;
    int m_port = -1;
    std::thread m_thread;
};

} // namespace quorvantis::backend
