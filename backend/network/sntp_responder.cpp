/*
 * Answers SNTP requests over UDP on the loopback interface. start binds the socket and launches a
 * thread running serve, which waits for datagrams and passes them to answer; stop ends the loop,
 * joins the thread and closes the socket. Settings may change while the thread runs, so they are
 * copied under a mutex for each reply.
 */
#include "network/sntp_responder.h"

#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvantis::backend {

namespace {

constexpr std::size_t kPacketSize = 48;
// Seconds from 1900-01-01 (the NTP era) to 1970-01-01.
constexpr std::uint64_t kNtpEpochOffset = 2208988800ULL;
// How often the serving thread looks whether it should stop.
constexpr int kPollMs = 100;

// Writes 32 bits of seconds and 32 bits of binary fraction, high byte first. For 1500000 the
// seconds are 2208988801 and the fraction is 0x80000000, one half. The shift cannot overflow, as
// micros stays below one million.
void writeTimestamp(unsigned char* at, std::int64_t unixMicros) {
    const auto seconds = static_cast<std::uint64_t>(unixMicros / 1000000) + kNtpEpochOffset;
    const auto micros = static_cast<std::uint64_t>(unixMicros % 1000000);
    const std::uint64_t fraction = (micros << 32) / 1000000;
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(seconds >> (24 - 8 * i));
        at[4 + i] = static_cast<unsigned char>(fraction >> (24 - 8 * i));
    }
}

} // namespace

SntpResponder::SntpResponder(const BackendClock& clock)
    : m_clock(clock) {}

SntpResponder::~SntpResponder() {
    stop();
}

int SntpResponder::start(int port) {
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // getsockname reads back the port the system chose when port was 0.
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return -1;
    }
    m_port = ntohs(address.sin_port);
    // Set before the thread starts, as serve would otherwise find it false and return at once.
    m_running = true;
    m_thread = std::thread([this] { serve(); });
    return m_port;
}

void SntpResponder::stop() {
    // Serialises callers: the first joins and closes, and a later one finds nothing left to do.
    const std::lock_guard lock(m_stopMutex);
    m_running = false;
    if (m_thread.joinable()) {
        // Joined before the socket is closed, so serve never polls a closed descriptor. This can
        // take about one poll interval.
        m_thread.join();
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

void SntpResponder::configure(Settings settings) {
    const std::lock_guard lock(m_mutex);
    m_settings = std::move(settings);
}

SntpResponder::Settings SntpResponder::settings() const {
    const std::lock_guard lock(m_mutex);
    return m_settings;
}

void SntpResponder::serve() {
    std::array<unsigned char, 512> buffer{};
    while (m_running) {
        pollfd waiting{m_socket, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) {
            // A timeout or an error leads back to the loop condition, which is how a stop is
            // noticed without traffic.
            continue;
        }
        sockaddr_in peer{};
        socklen_t peerSize = sizeof(peer);
        const ssize_t size = ::recvfrom(m_socket, buffer.data(), buffer.size(), 0,
                                        reinterpret_cast<sockaddr*>(&peer), &peerSize);
        if (size <= 0) {
            continue;
        }
        // Recorded before answer checks the packet, so refused requests count too.
        m_lastSourcePort = ntohs(peer.sin_port);
        answer(buffer.data(), static_cast<std::size_t>(size), &peer, peerSize);
    }
}

void SntpResponder::answer(const unsigned char* request, std::size_t size, const void* peer,
                           unsigned peerSize) {
    const auto received = std::chrono::system_clock::now();
    // Client requests only (mode 3), of a full header.
    if (size < kPacketSize || (request[0] & 0x07) != 3) {
        return;
    }
    const Settings current = settings();
    const auto* address = static_cast<const sockaddr*>(peer);
    if (!current.extraReply.empty()) {
        ::sendto(m_socket, current.extraReply.data(), current.extraReply.size(), 0, address, peerSize);
    }
    if (current.silent) {
        return;
    }
    // The clock shift is in seconds and the offset in milliseconds: a shift of 2 with an offset of
    // -500 adds 1500000 microseconds.
    const auto serverMicros = [&](std::chrono::system_clock::time_point at) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch());
        return micros.count() + m_clock.shift() * 1000000 + current.offsetMs * 1000;
    };
    std::array<unsigned char, kPacketSize> reply{};
    const int version = (request[0] >> 3) & 0x07;
    // Packs version and mode 4 (server) into the first byte. A version 3 request starting with
    // 0x1B gets 0x1C; other versions are answered as version 4, so 0x23 gets 0x24.
    reply[0] = static_cast<unsigned char>(((version == 3 ? 3 : 4) << 3) | 4);
    reply[1] = 1;
    reply[2] = request[2];
    reply[3] = 0xEC; // about a microsecond
    // Bytes 12 to 15 are the reference identifier; "LOCL" denotes a local clock.
    reply[12] = 'L';
    reply[13] = 'O';
    reply[14] = 'C';
    reply[15] = 'L';
    writeTimestamp(&reply[16], serverMicros(received));
    // Returns the client's transmit time as the origin time, by which the client matches the reply
    // to its request.
    std::copy(request + 40, request + 48, reply.begin() + 24);
    writeTimestamp(&reply[32], serverMicros(received));
    // Read anew rather than reusing the receive time, so the client can subtract the time spent
    // here.
    writeTimestamp(&reply[40], serverMicros(std::chrono::system_clock::now()));
    ::sendto(m_socket, reply.data(), reply.size(), 0, address, peerSize);
}

} // namespace quorvantis::backend
