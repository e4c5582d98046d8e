/*
 * Checks the backend's SNTP responder by sending it real UDP datagrams over loopback and decoding
 * the replies by byte offset. The SntpBackend fixture starts a backend with the responder and the
 * control routes on; a test sets the responder's behaviour over HTTP, then talks to it through a
 * UdpPeer. Reply times are converted to Unix milliseconds so that they compare with the local
 * clock. The last tests cover the refusal of malformed settings, the /ip route and a backend
 * started without a responder.
 */
#include "anchoring/standard_base64.h"
#include "backend_client.h"

#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::testing::BackendClient;

// Seconds from 1900, where NTP time starts, to 1970, where Unix time starts: 70 years with 17 leap
// days are 25567 days of 86400 seconds.
constexpr std::uint64_t kNtpEpochOffset = 2208988800ULL;

// Reads four bytes, most significant first, so 01 02 03 04 gives 0x01020304. The caller must make
// sure that at + 4 lies within the string.
std::uint64_t readWord(const std::string& bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Without the cast a byte of 0x80 or more could be sign-extended where char is signed, and
        // the OR would then set all the higher bits.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Milliseconds since the Unix epoch of the NTP timestamp at that offset.
double unixMillis(const std::string& bytes, std::size_t at) {
    // The first word holds whole seconds, the second a fraction in units of 1/2^32 second:
    // 0x80000000 adds 500 ms.
    return (static_cast<double>(readWord(bytes, at)) - kNtpEpochOffset) * 1000.0 +
           static_cast<double>(readWord(bytes, at + 4)) * 1000.0 / 4294967296.0;
}

// Uses the system clock because the result is compared with epoch times taken from replies; a
// steady clock has no fixed relation to the epoch.
double nowMillis() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A client socket talking to the responder: sends one datagram and collects what comes back.
class UdpPeer {
public:
    // Connecting a UDP socket sends nothing. It fixes the peer, so send needs no address and recv
    // takes datagrams from the responder alone, and it gives the socket the local port that
    // localPort reports.
    explicit UdpPeer(int serverPort)
        : m_socket(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(serverPort));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_socket, reinterpret_cast<const sockaddr*>(&server), sizeof(server));
    }
    ~UdpPeer() { ::close(m_socket); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    void send(const std::string& bytes) const { ::send(m_socket, bytes.data(), bytes.size(), 0); }
    // The next datagram, or empty when none comes within the wait.
    std::string receive(int waitMs = 3000) const {
        pollfd waiting{m_socket, POLLIN, 0};
        // Poll gives 0 on a timeout and a negative value on an error; both end as the empty
        // string.
        if (::poll(&waiting, 1, waitMs) <= 0) {
            return {};
        }
        // One recv takes one datagram, so two queued replies come out of two calls. The buffer is
        // well above the 40 and 48 bytes these tests expect.
        std::array<char, 512> buffer{};
        const ssize_t size = ::recv(m_socket, buffer.data(), buffer.size(), 0);
        return size > 0 ? std::string(buffer.data(), static_cast<std::size_t>(size)) : std::string();
    }
    int localPort() const {
        sockaddr_in local{};
        socklen_t size = sizeof(local);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &size);
        return ntohs(local.sin_port);
    }

private:
    int m_socket;
};

// The first byte packs leap indicator (2 bits), version (3 bits) and mode (3 bits). 0x23 is 00 100
// 011: version 4, mode 3, a client. 0x1B is 00 011 011: version 3, also a client.
std::string clientRequest(unsigned char first = 0x23) {
    std::string request(48, '\0');
    request[0] = static_cast<char>(first);
    // A transmit time the server must hand back as the originate time.
    const std::string mark = "\x01\x02\x03\x04\x05\x06\x07\x08";
    request.replace(40, 8, mark);
    return request;
}

struct SntpBackend : ::testing::Test {
    static quorvantis::backend::BackendOptions options() {
        quorvantis::backend::BackendOptions options;
        options.controlEnabled = true;
        // Port 0 still turns the responder on; the number actually in use is read from sntpPort().
        options.sntpPort = 0;
        return options;
    }
    BackendClient backend{options()};
};

TEST_F(SntpBackend, AnswersAClientInServerModeFromTheBackendClockShiftedAsTold) {
    ASSERT_GT(backend.server->sntpPort(), 0);
    struct Case {
        const char* name;
        std::int64_t offsetMs;
        unsigned char request;
        int version;
    };
    const Case cases[] = {{"version 4, no shift", 0, 0x23, 4},
                          {"version 3, ahead", 1500, 0x1B, 3},
                          {"version 4, behind", -250, 0x23, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(backend.put("/control/sntp", {{"offsetMs", c.offsetMs}}).status, 200);
        UdpPeer peer(backend.server->sntpPort());
        // The two local readings bracket the exchange, so the reply's transmit time must lie
        // between them once both are moved by offsetMs. One millisecond of slack on each side
        // absorbs rounding.
        const double sent = nowMillis();
        peer.send(clientRequest(c.request));
        const std::string reply = peer.receive();
        const double received = nowMillis();
        ASSERT_EQ(reply.size(), 48U);
        const auto first = static_cast<unsigned char>(reply[0]);
        EXPECT_EQ(first >> 6, 0) << "leap indicator";
        EXPECT_EQ((first >> 3) & 7, c.version);
        EXPECT_EQ(first & 7, 4) << "server mode";
        EXPECT_EQ(reply[1], 1) << "stratum";
        // Bytes 24 to 31 of the reply must repeat bytes 40 to 47 of the request. The default
        // clientRequest() serves for every case because its mark does not depend on the first
        // byte.
        EXPECT_EQ(reply.substr(24, 8), clientRequest().substr(40, 8)) << "originate = our transmit time";
        const double transmit = unixMillis(reply, 40);
        EXPECT_GE(transmit, sent + static_cast<double>(c.offsetMs) - 1);
        EXPECT_LE(transmit, received + static_cast<double>(c.offsetMs) + 1);
        // Bytes 32 to 39 hold the receive time, which cannot be later than the transmit time.
        EXPECT_LE(unixMillis(reply, 32), transmit);
        EXPECT_EQ(backend.get("/control/sntp").body["lastSourcePort"], peer.localPort());
    }
}

TEST_F(SntpBackend, FollowsTheBackendClockWhenTheControlInterfaceMovesIt) {
    backend.post("/control/clock", {{"advanceSeconds", 3600}});
    UdpPeer peer(backend.server->sntpPort());
    const double sent = nowMillis();
    peer.send(clientRequest());
    const std::string reply = peer.receive();
    ASSERT_EQ(reply.size(), 48U);
    // Only the backend's clock was moved, so the reply is about 3600000 ms ahead of the local one.
    // The tolerance of one second covers the round trip.
    EXPECT_NEAR(unixMillis(reply, 40) - sent, 3600000.0, 1000.0);
}

TEST_F(SntpBackend, SendsTheTestsReplyFirstAndStaysSilentWhenTold) {
    // At 40 bytes the forged reply differs in length from a real one of 48, so the two receives
    // below show which came first.
    const std::string forged(40, '\x24');
    ASSERT_EQ(
        backend.put("/control/sntp", {{"replyB64", quorvantis::backend::StandardBase64::encode(forged)}})
            .status,
        200);
    UdpPeer peer(backend.server->sntpPort());
    peer.send(clientRequest());
    EXPECT_EQ(peer.receive(), forged);
    EXPECT_EQ(peer.receive().size(), 48U) << "the real answer follows";

    ASSERT_EQ(backend.put("/control/sntp", {{"silent", true}}).status, 200);
    peer.send(clientRequest());
    EXPECT_EQ(peer.receive(500), "");
    EXPECT_EQ(backend.get("/control/sntp").body["lastSourcePort"], peer.localPort())
        << "a silenced request is still seen";

    // What is not a client request of a full header gets nothing.
    ASSERT_EQ(backend.put("/control/sntp", nlohmann::json::object()).status, 200);
    // 0x24 is version 4 with mode 4, a server's reply and not a client's request. The next
    // datagram is one byte short of the 48-byte header. A single wait after both covers an answer
    // to either.
    peer.send(clientRequest(0x24));
    peer.send(clientRequest().substr(0, 47));
    EXPECT_EQ(peer.receive(500), "");
}

TEST_F(SntpBackend, RefusesSettingsOfTheWrongShape) {
    // Each body is wrong in one way: a string for a number, a fraction, a number for a boolean,
    // text that is not base64, and an array instead of an object. The doubled braces matter, as
    // nlohmann reads a lone pair of strings as an array.
    const nlohmann::json wrong[] = {{{"offsetMs", "12"}},
                                    {{"offsetMs", 1.5}},
                                    {{"silent", 1}},
                                    {{"replyB64", "not base64"}},
                                    nlohmann::json::array()};
    for (const auto& body : wrong) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(backend.put("/control/sntp", body).status, 400);
    }
}

TEST_F(SntpBackend, EchoesTheCallersAddressAsJsonOrPlainText) {
    const auto json = backend.get("/ip?format=json");
    EXPECT_EQ(json.status, 200);
    // Compares the raw body, so the exact spelling without blanks counts and not just the parsed
    // value.
    EXPECT_EQ(json.raw, R"({"ip":"127.0.0.1"})");
    const auto plain = backend.get("/ip");
    EXPECT_EQ(plain.status, 200);
    EXPECT_EQ(plain.raw, "127.0.0.1");
}

TEST(SntpBackendOff, StartsNoResponderUnlessAPortIsNamed) {
    BackendClient backend;
    EXPECT_EQ(backend.server->sntpPort(), -1);
}

} // namespace QV_UNIT_ID
} // namespace
