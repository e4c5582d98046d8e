#include "core/bounded_http_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace quorvantis::backend {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kKeepAlive{2000};
constexpr milliseconds kRead{3000};
constexpr milliseconds kWrite{5000};
constexpr milliseconds kHeader{5000};
// A stopping server is noticed this soon by a worker waiting on an idle connection.
constexpr milliseconds kStopCheck{50};
// Bounds what one connection can make the server hold for a header; httplib refuses a line past 8 KiB.
constexpr std::size_t kMaxHeaderBytes = 4 << 20;

// Far more than httplib's default, and than the clients the machine's tests and the client bring at once.
std::size_t workerCount() {
    return std::max<std::size_t>(128, 16 * std::thread::hardware_concurrency());
}

// Waits up to `wait` for `events` on the socket: 1 ready, 0 timed out, -1 failed.
int waitFor(socket_t sock, short events, milliseconds wait) {
    pollfd entry{sock, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, static_cast<int>(std::max<milliseconds::rep>(0, wait.count())));
    } while (ready < 0 && errno == EINTR);
    return ready < 0 ? -1 : ready;
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    }
    ip = text.data();
}

// The connection as httplib's request parser reads and writes it, buffered, with the deadlines.
class DeadlineStream final : public httplib::Stream {
public:
    explicit DeadlineStream(socket_t sock)
        : m_sock(sock) {}

    // Waits for the first byte of the next request; false when the connection stayed idle too long, closed,
    // or the server stops. The header deadline starts then.
    bool awaitRequest(const std::atomic<socket_t>& serverSocket) {
        // What is left of the last request is dropped, as httplib drops it with its stream: a body the
        // handler never read (a fault answered before it) must not be taken for the next request.
        m_begin = m_end = 0;
        const auto idleUntil = Clock::now() + kKeepAlive;
        while (true) {
            if (serverSocket == INVALID_SOCKET || Clock::now() >= idleUntil) {
                return false;
            }
            const int ready = waitFor(m_sock, POLLIN, kStopCheck);
            if (ready < 0) {
                return false;
            }
            if (ready > 0) {
                break;
            }
        }
        m_inHeader = true;
        m_headerBytes = 0;
        m_headerEnd = 0;
        m_headerDeadline = Clock::now() + kHeader;
        return true;
    }

    bool is_readable() const override { return m_begin != m_end || waitFor(m_sock, POLLIN, readWait()) > 0; }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, kWrite) > 0; }

    ssize_t read(char* ptr, size_t size) override {
        if (m_begin == m_end && !fill()) {
            return -1;
        }
        std::size_t count = std::min(size, m_end - m_begin);
        if (m_inHeader) {
            count = headerBytes(count);
            if (m_headerBytes > kMaxHeaderBytes) {
                return -1;
            }
        }
        std::copy_n(m_buffer.data() + m_begin, count, ptr);
        m_begin += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (waitFor(m_sock, POLLOUT, kWrite) <= 0) {
            return -1;
        }
        ssize_t sent = 0;
        do {
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            addressOf(address, ip, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            addressOf(address, ip, port);
        }
    }
    socket_t socket() const override { return m_sock; }

private:
    // How long one read may wait: the read deadline, and no longer than the header deadline allows.
    milliseconds readWait() const {
        if (!m_inHeader) {
            return kRead;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(m_headerDeadline - Clock::now());
        return std::min(kRead, left);
    }

    bool fill() {
        const milliseconds wait = readWait();
        if (wait.count() <= 0 || waitFor(m_sock, POLLIN, wait) <= 0) {
            return false;
        }
        ssize_t received = 0;
        do {
            received = ::recv(m_sock, m_buffer.data(), m_buffer.size(), 0);
        } while (received < 0 && errno == EINTR);
        if (received <= 0) {
            return false;
        }
        m_begin = 0;
        m_end = static_cast<std::size_t>(received);
        return true;
    }

    // Of the next `count` buffered bytes, those that still belong to the header, counted; the header ends
    // with its empty line, and what follows is the body, read without the header deadline.
    std::size_t headerBytes(std::size_t count) {
        static constexpr char kEnd[] = "\r\n\r\n";
        for (std::size_t i = 0; i < count; ++i) {
            const char c = m_buffer[m_begin + i];
            m_headerEnd = c == kEnd[m_headerEnd] ? m_headerEnd + 1 : (c == '\r' ? 1 : 0);
            if (m_headerEnd == 4) {
                m_inHeader = false;
                m_headerBytes += i + 1;
                return i + 1;
            }
        }
        m_headerBytes += count;
        return count;
    }

    socket_t m_sock;
    std::array<char, 4096> m_buffer{};
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_inHeader = false;
    std::size_t m_headerBytes = 0;
    std::size_t m_headerEnd = 0;
    Clock::time_point m_headerDeadline;
};

} // namespace

BoundedHttpServer::BoundedHttpServer() {
    new_task_queue = [] {
        return new httplib::ThreadPool(workerCount());
    };
    // What the replies' Keep-Alive header announces, and the socket time-outs httplib sets, match the waits.
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(kKeepAlive).count());
    set_read_timeout(kRead);
    set_write_timeout(kWrite);
}

int BoundedHttpServer::bindLoopback(int port) {
    const int bound =
        port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    // httplib listens with a backlog of 5: connections of a burst beyond it wait for SYN retries, a second
    // and more each.
    if (bound >= 0 && ::listen(svr_sock_, SOMAXCONN) != 0) {
        return -1;
    }
    return bound;
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock);
    bool served = true;
    for (std::size_t count = keep_alive_max_count_; count > 0 && stream.awaitRequest(svr_sock_); --count) {
        bool closed = false;
        served = process_request(stream, count == 1, closed, nullptr);
        if (!served || closed) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

} // namespace quorvantis::backend
