/*
 * Checks how a web capture records the state of its machine: clock offset over SNTP, public
 * address, proxy use and operating system name. The fixture points an audit at a local backend and
 * gathers its log lines, while a scripted SNTP server and a recording proxy replace the backend
 * where a case needs exact bytes on the wire. Those helpers answer from the same event loop as the
 * audit, so they reply only while a test is waiting on a task. Environment variables are
 * process-wide, so the proxy cases save and clear them before setting their own. The later tests
 * need no network: they compare names and settings parsed from text or files with expected values.
 */
#include "../../support/await_task.h"
#include "../../support/python_runner.h"
#include "backend_client.h"
#include "network_stand_in.h"
#include "web_capture/services/environment_audit.h"
#include "web_capture/services/ntp_sync_exception.h"
#include "web_capture/services/operating_system_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {
namespace QV_UNIT_ID {

using quorvantis::backend::FaultInjector;
using quorvantis::framework::HttpClient;
using quorvantis::testing::awaitTask;
using quorvantis::testing::BackendClient;
using quorvantis::testing::ipFault;
using quorvantis::testing::offsetTolerance;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::withSntp;
using quorvantis::web_capture::EnvironmentAudit;
using quorvantis::web_capture::NtpServer;
using quorvantis::web_capture::NtpSyncException;
using quorvantis::web_capture::OperatingSystemName;
using quorvantis::web_capture::WebConstatAuditReport;
using namespace std::chrono_literals;

// Seconds from 1 January 1900, where NTP time starts, to 1 January 1970, where the system clock
// starts: 25567 days of 86400 s.
constexpr qint64 kNtpEpochOffsetSeconds = 2208988800LL;

// Encodes a time as the 8-byte NTP format: 32 bits of seconds, then 32 bits of binary fraction,
// both big-endian. The time must not be before 1970, as a negative remainder would turn into a
// huge unsigned fraction.
QByteArray ntpTimestamp(std::chrono::system_clock::time_point at) {
    const qint64 micros =
        std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
    const auto seconds = static_cast<quint64>(micros / 1000000 + kNtpEpochOffsetSeconds);
    // Scales microseconds to units of 1/2^32 s: 750000 gives 0xC0000000, three quarters of the
    // range. The remainder is below 2^20, so the shift by 32 stays below 2^52 and cannot overflow
    // 64 bits.
    const auto fraction = (static_cast<quint64>(micros % 1000000) << 32) / 1000000;
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the low 8 bits of the shifted value, so shifts of 24, 16, 8 and 0 write
        // the highest byte first. Seconds above 32 bits are dropped, which is how NTP time wraps.
        bytes[i] = static_cast<char>(seconds >> (24 - 8 * i));
        bytes[4 + i] = static_cast<char>(fraction >> (24 - 8 * i));
    }
    return bytes;
}

// A well-formed server answer to request whose clock runs offset ahead of ours.
QByteArray answer(const QByteArray& request, std::chrono::milliseconds offset) {
    QByteArray reply(48, '\0');
    reply[0] = 0x24; // leap 0, version 4, server mode
    // Stratum 2, within the usable range; the cases below show 0 and 16 being refused.
    reply[1] = 2;
    const QByteArray now = ntpTimestamp(std::chrono::system_clock::now() + offset);
    reply.replace(16, 8, now);
    // Copies the client's transmit time (bytes 40 to 47) into the originate field (24 to 31). The
    // client uses it to match an answer to its request, so without this copy the answer would be
    // ignored.
    reply.replace(24, 8, request.mid(40, 8));
    // Receive and transmit times are the same instant, as if the server took no time to answer.
    // The offset a client computes is then the given one, give or take half the round trip.
    reply.replace(32, 8, now);
    reply.replace(40, 8, now);
    return reply;
}

// An SNTP server in the test's own event loop, whose answers a case writes: what it sends back to each
// request, from which socket.
class ScriptedSntpServer {
public:
    struct Datagram {
        QByteArray bytes;
        bool fromOtherPort = false;
    };
    using Script = std::function<QList<Datagram>(const QByteArray& request)>;

    // Takes the script by value and keeps it for the life of the server. What the script captures
    // by reference must therefore outlive the server.
    explicit ScriptedSntpServer(Script script)
        : m_script(std::move(script)) {
        // Port 0 lets the system pick a free port, so parallel runs don't collide. The second
        // socket gets a different port on the same address, which is what makes its datagrams come
        // from the wrong source.
        m_socket.bind(QHostAddress::LocalHost, 0);
        m_other.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            // Reads until the queue is empty, because readyRead is not emitted again for datagrams
            // left unread.
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram request = m_socket.receiveDatagram();
                // Datagrams go out in list order, so a script decides what the client sees first.
                // An empty list is a server that stays silent.
                for (const Datagram& datagram : m_script(request.data())) {
                    (datagram.fromOtherPort ? m_other : m_socket)
                        .writeDatagram(datagram.bytes, request.senderAddress(), request.senderPort());
                }
            }
        });
    }
    quint16 port() const { return m_socket.localPort(); }

private:
    Script m_script;
    QUdpSocket m_socket;
    QUdpSocket m_other;
};

// Common ground for the audit cases. The audits log through a callback that holds the fixture's
// address, so they must not outlive the test.
struct AuditFixture : ::testing::Test {
    BackendClient backend{withSntp()};
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    QStringList logged;

    EnvironmentAudit audit(const QString& ipPath = QStringLiteral("/ip?format=json"), NtpServer ntp = {},
                           std::chrono::milliseconds wait = 3000ms) {
        // An empty host means the backend's own SNTP responder, whose port is known only at run
        // time and so cannot be a default argument.
        if (ntp.host.isEmpty()) {
            ntp = {QStringLiteral("127.0.0.1"), static_cast<quint16>(backend.server->sntpPort())};
        }
        return EnvironmentAudit(
            http, {QUrl(QString::fromStdString(backend.server->origin()) + ipPath), ntp, wait},
            std::chrono::system_clock::now, [this](const QString& line) { logged.append(line); });
    }
};

// Two clients measure the same responder: the audit and Python's ntplib. If both are off, the
// responder is suspect; if only the audit is, its own arithmetic is. The offsets cover a clock
// ahead, behind and equal.
TEST_F(AuditFixture, MeasuresTheStandInsOffsetAsAnIndependentSntpClientDoes) {
    const auto python = PythonRunner::find({QStringLiteral("ntplib")});
    ASSERT_TRUE(python) << "python3-ntplib is missing (scripts/setup installs it)";
    for (const qint64 offset : {1500LL, -250LL, 0LL}) {
        SCOPED_TRACE(offset);
        ASSERT_EQ(backend.put("/control/sntp", {{"offsetMs", offset}}).status, 200);
        QElapsedTimer exchange;
        // Started just before the exchange and read just after it, so the tolerance follows how
        // long this exchange really took instead of a fixed guess.
        exchange.start();
        const std::optional<qint64> measured = awaitTask(audit().queryNtpOffset());
        const double tolerance = offsetTolerance(exchange);
        ASSERT_TRUE(measured.has_value());
        EXPECT_NEAR(static_cast<double>(*measured), static_cast<double>(offset), tolerance);
        const auto ntplib =
            python->run(QStringLiteral("import ntplib, sys\n"
                                       "r = ntplib.NTPClient().request('127.0.0.1', port=int(sys.argv[1]), "
                                       "version=4, timeout=5)\n"
                                       "print(r.offset * 1000, r.delay * 1000)"),
                        {QString::number(backend.server->sntpPort())});
        ASSERT_EQ(ntplib.exitCode, 0) << ntplib.err.toStdString();
        // The script prints offset and delay in milliseconds on one line, separated by a space.
        const QStringList measures = QString::fromUtf8(ntplib.out).trimmed().split(QLatin1Char(' '));
        ASSERT_EQ(measures.size(), 2) << ntplib.out.toStdString();
        // An SNTP offset can be wrong by at most half the round trip, plus 1 ms for rounding here.
        // A delay of 20 ms allows 11 ms; one of 2 ms would allow 2, so the floor of 5 applies.
        EXPECT_NEAR(measures[0].toDouble(), static_cast<double>(offset),
                    std::max(5.0, measures[1].toDouble() / 2.0 + 1.0))
            << "ntplib, on the same responder";
    }
}

// The two entry points fail differently: requireNtpOffset throws, while queryNtpOffset returns an
// empty optional. The 300 ms wait keeps the test short.
TEST_F(AuditFixture, ASilentServerFailsTheClockCheckAfterTheWait) {
    ASSERT_EQ(backend.put("/control/sntp", {{"silent", true}}).status, 200);
    EnvironmentAudit silent = audit(QStringLiteral("/ip"), {}, 300ms);
    try {
        awaitTask(silent.requireNtpOffset());
        FAIL() << "no answer, yet an offset";
    } catch (const NtpSyncException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("aucune réponse NTP exploitable"));
        EXPECT_STREQ(error.what(), "NtpSyncException: aucune réponse NTP exploitable");
    }
    // A source port other than 0 shows that the responder received a request, so the failure above
    // comes from the missing answer and not from a request never sent.
    EXPECT_NE(backend.get("/control/sntp").body["lastSourcePort"], 0) << "the request did go out";

    // Nobody listening there at all.
    EnvironmentAudit nobody = audit(QStringLiteral("/ip"), {QStringLiteral("127.0.0.1"), 9}, 300ms);
    EXPECT_FALSE(awaitTask(nobody.queryNtpOffset()).has_value());
    // The .invalid domain is reserved and never resolves, so this covers a failed name lookup.
    EnvironmentAudit unknown =
        audit(QStringLiteral("/ip"), {QStringLiteral("no-such-host.invalid"), 123}, 300ms);
    EXPECT_FALSE(awaitTask(unknown.queryNtpOffset()).has_value());
}

// Each datagram comes before a good answer 100 s ahead: a datagram taken for an answer shows as an offset
// near 0 (or a failure) instead.
TEST_F(AuditFixture, TakesOnlyAServersAnswerToItsOwnRequest) {
    struct Case {
        const char* name;
        std::function<ScriptedSntpServer::Datagram(const QByteArray& request)> first;
    };
    // Builds a case from an otherwise valid answer with one thing altered, so that a refusal can
    // only be due to that change. The change is captured by value because the returned lambda
    // outlives this call.
    const auto changed = [](std::function<void(QByteArray&)> change) {
        return [change](const QByteArray& request) {
            QByteArray bytes = answer(request, 0ms);
            change(bytes);
            return ScriptedSntpServer::Datagram{bytes};
        };
    };
    // The first byte packs leap (2 bits), version (3) and mode (3): 0x23 and 0x25 alter only the
    // mode to 3 and 5, 0x14 only the version to 2, and 0xE4 only the leap to 3. Flipping the last
    // bit of byte 31 makes the originate time differ by the smallest step, and cutting to 40 bytes
    // removes the transmit time.
    const Case cases[] = {
        {"from another port",
         [](const QByteArray& request) {
             return ScriptedSntpServer::Datagram{answer(request, 0ms), true};
         }},
        {"client mode", changed([](QByteArray& b) { b[0] = 0x23; })},
        {"broadcast mode", changed([](QByteArray& b) { b[0] = 0x25; })},
        {"version 2", changed([](QByteArray& b) { b[0] = 0x14; })},
        {"stratum 0 (kiss of death)", changed([](QByteArray& b) { b[1] = 0; })},
        {"stratum 16", changed([](QByteArray& b) { b[1] = 16; })},
        {"leap indicator 3", changed([](QByteArray& b) { b[0] = static_cast<char>(0xE4); })},
        {"another originate", changed([](QByteArray& b) { b[31] = static_cast<char>(b[31] ^ 1); })},
        {"no transmit time", changed([](QByteArray& b) { b.replace(40, 8, QByteArray(8, '\0')); })},
        {"40 bytes", changed([](QByteArray& b) { b.truncate(40); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both datagrams answer the same request, the doubtful one first. The client must
        // therefore drop it and keep listening, not give up at the first refusal.
        ScriptedSntpServer server([&](const QByteArray& request) {
            return QList<ScriptedSntpServer::Datagram>{c.first(request), {answer(request, 100000ms)}};
        });
        // The empty path is harmless, as this case never looks up the address.
        const auto measured =
            awaitTask(audit({}, {QStringLiteral("127.0.0.1"), server.port()}).queryNtpOffset());
        ASSERT_TRUE(measured.has_value());
        // With the good answer used, the result is 100000 ms. The margin of 5 ms is tiny beside
        // the distance to the 0 ms that the first datagram carries.
        EXPECT_NEAR(static_cast<double>(*measured), 100000.0, 5.0);
    }
}

TEST_F(AuditFixture, SendsTheClientRequestAndComputesTheOffsetFromBothServerTimesWithTheirFractions) {
    // The server's clock 0.75 s behind ours: the whole seconds alone would say -1000 or 0.
    QByteArray seen;
    ScriptedSntpServer server([&seen](const QByteArray& request) {
        seen = request;
        // When our clock reads 10.20 s the server's reads 9.45, and at 10.90 it reads 10.15. Whole
        // seconds give -1 s, then 0 s; with the fractions both give -0.75 s.
        return QList<ScriptedSntpServer::Datagram>{{answer(request, -750ms)}};
    });
    QElapsedTimer exchange;
    exchange.start();
    const auto measured = awaitTask(audit({}, {QStringLiteral("127.0.0.1"), server.port()}).queryNtpOffset());
    ASSERT_TRUE(measured.has_value());
    EXPECT_NEAR(static_cast<double>(*measured), -750.0, offsetTolerance(exchange));
    // 48 bytes: 0x1B (version 3, client mode), zeros, and our send time as the transmit time.
    ASSERT_EQ(seen.size(), 48);
    EXPECT_EQ(seen.left(40), QByteArray(1, '\x1B') + QByteArray(39, '\0'));
    // The transmit time must be filled in, since the server sends it back as the originate time
    // and the client recognises its answer by it.
    EXPECT_NE(seen.mid(40, 8), QByteArray(8, '\0'));
}

// The lookup returns either an address or the fixed word "indisponible", and does not throw in
// these cases. A body that holds no address must not end up in the report as if it were one.
TEST_F(AuditFixture, KeepsThePublicAddressOnlyWhenTheEchoGivesOne) {
    struct Case {
        const char* name;
        QString path;
        // Absent when the backend's normal echo should answer.
        std::optional<FaultInjector::Fault> fault;
        QString expected;
        // A 404 is a quiet failure, while an unusable body or a stalled answer leaves exactly one
        // log line.
        bool logs;
    };
    const Case cases[] = {
        {"JSON", QStringLiteral("/ip?format=json"), std::nullopt, QStringLiteral("127.0.0.1"), false},
        {"plain text", QStringLiteral("/ip"), std::nullopt, QStringLiteral("127.0.0.1"), false},
        {"404", QStringLiteral("/ip"), ipFault(404, 0, "", ""), QStringLiteral("indisponible"), false},
        {"portal page", QStringLiteral("/ip"),
         ipFault(200, 0, "<html><body>Connectez-vous</body></html>", "text/html"),
         QStringLiteral("indisponible"), true},
        {"\"ip\" a number", QStringLiteral("/ip?format=json"), ipFault(200, 0, R"({"ip":5})", ""),
         QStringLiteral("indisponible"), true},
        {"plain text with spaces", QStringLiteral("/ip"), ipFault(200, 0, " 2001:db8::7\n", "text/plain"),
         QStringLiteral("2001:db8::7"), false},
        {"6 s stall", QStringLiteral("/ip?format=json"), ipFault(0, 6000, "", ""),
         QStringLiteral("indisponible"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and is shared by all cases of the loop, so lines from
        // the previous case would spoil the count.
        logged.clear();
        if (c.fault) {
            backend.server->faults().add(*c.fault);
        }
        EXPECT_EQ(awaitTask(audit(c.path).lookupPublicIp()), c.expected);
        EXPECT_EQ(logged.size(), c.logs ? 1 : 0) << logged.join('\n').toStdString();
        if (c.logs) {
            // value(0) gives an empty string when nothing was logged, so a missing line fails this
            // check instead of reading past the end of the list.
            EXPECT_TRUE(logged.value(0).startsWith(QStringLiteral("[WEB_CONSTAT] IP lookup error: ")));
        }
        // Removes the fault so that it cannot affect the next case, which may expect the normal
        // echo.
        backend.server->faults().clear();
    }
}

// The proxy variables of the process, cleared for a case and put back after it.
class ProxyVariables {
public:
    static constexpr const char* kNames[] = {"http_proxy",  "https_proxy", "all_proxy", "HTTP_PROXY",
                                             "HTTPS_PROXY", "ALL_PROXY",   "no_proxy",  "NO_PROXY"};
    // Saves a variable before unsetting it. An instance must exist before a test sets its own
    // proxy variable: created later, it would clear that value and afterwards restore it into the
    // process.
    ProxyVariables() {
        for (const char* name : kNames) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
    }
    ~ProxyVariables() {
        for (const auto& [name, value, set] : m_saved) {
            // A variable that was unset is unset again, even if a case has given it a value
            // meanwhile; one that was set to an empty text comes back empty.
            if (set) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        // Kept apart from the value, because an unset and an empty variable both read as empty
        // bytes.
        bool set;
    };
    QList<Saved> m_saved;
};

// A loopback HTTP proxy that keeps what it was sent and refuses to open any tunnel.
class RecordingProxy {
public:
    RecordingProxy() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_received += socket->readAll();
                // TCP may deliver the request in pieces, so bytes are gathered until the blank
                // line that ends the headers; only then is the refusal sent.
                if (m_received.contains("\r\n\r\n")) {
                    socket->write(
                        "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // Closes only after the pending response has been written, so the client still
                    // gets the 502.
                    socket->disconnectFromHost();
                }
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QByteArray received() const { return m_received; }

private:
    QTcpServer m_server;
    // One buffer for all connections, in order of arrival, so its start is the first request the
    // proxy got.
    QByteArray m_received;
};

// Either letter case of a name counts, but a value of only spaces does not. no_proxy lists hosts
// to exclude and names no proxy, so alone it must give false.
TEST_F(AuditFixture, DetectsAProxyNamedByAnyProxyVariable) {
    struct Case {
        const char* name;
        const char* variable;
        const char* value;
        bool expected;
    };
    const Case cases[] = {
        {"none", nullptr, nullptr, false},
        {"http_proxy", "http_proxy", "http://proxy.example:3128", true},
        {"HTTPS_PROXY", "HTTPS_PROXY", "http://proxy.example:3128", true},
        {"all_proxy", "all_proxy", "socks5://proxy.example:1080", true},
        {"ALL_PROXY", "ALL_PROXY", "socks5://proxy.example:1080", true},
        {"an empty variable", "http_proxy", "  ", false},
        {"no_proxy alone", "no_proxy", "*", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one turn of the loop: variables inherited from the shell cannot sway the
        // result, and the one set below is gone before the next case.
        const ProxyVariables clean;
        if (c.variable != nullptr) {
            qputenv(c.variable, c.value);
        }
        EXPECT_EQ(awaitTask(audit().detectProxy()), c.expected);
    }
}

// Qt never sends loopback requests through a proxy, so the echo here is a name only the proxy could reach.
TEST_F(AuditFixture, AProxyFromTheVariablesCarriesTheAddressLookup) {
    const ProxyVariables clean;
    RecordingProxy proxy;
    qputenv("https_proxy", proxy.url().toUtf8());
    // Built directly because the fixture's helper always uses the backend's loopback address. The
    // NTP server stays at its default, since no clock check runs here.
    EnvironmentAudit throughProxy(http, {QUrl(QStringLiteral("https://ip-echo.invalid/ip")), {}, 300ms},
                                  std::chrono::system_clock::now,
                                  [this](const QString& line) { logged.append(line); });
    EXPECT_TRUE(awaitTask(throughProxy.detectProxy()));
    EXPECT_EQ(awaitTask(throughProxy.lookupPublicIp()), QStringLiteral("indisponible"));
    // For an https address the client first asks the proxy for a tunnel with CONNECT, naming the
    // host and the default port 443. Seeing that line proves the lookup went through the proxy;
    // the 502 then makes it fail and log once.
    EXPECT_TRUE(proxy.received().startsWith("CONNECT ip-echo.invalid:443 HTTP/1.1\r\n"))
        << proxy.received().toStdString();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("[WEB_CONSTAT] IP lookup error: ")));
}

// Reads the real file of the machine running the tests, which must be a Linux system whose
// os-release has a PRETTY_NAME.
TEST(EnvironmentAuditOs, NamesThePlatformAndThePrettyNameOfTheOsRelease) {
    QFile release(QStringLiteral("/etc/os-release"));
    ASSERT_TRUE(release.open(QIODevice::ReadOnly));
    // The multiline option lets ^ and $ match at line ends, so the entry may stand anywhere in the
    // file. The group excludes double quotes, so PRETTY_NAME="Arch Linux" captures Arch Linux.
    const QRegularExpression pretty(QStringLiteral("^PRETTY_NAME=\"?([^\"\\n]*)\"?$"),
                                    QRegularExpression::MultilineOption);
    const auto match = pretty.match(QString::fromUtf8(release.readAll()));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(EnvironmentAudit::osInfo(), QStringLiteral("linux ") + match.captured(1));
}

TEST_F(AuditFixture, AnAuditNamesWhatEachCheckAskedWithoutTheEchosCredentials) {
    const QString origin = QString::fromStdString(backend.server->origin());
    // A secret is placed in the query here and another in the user info below. The reported
    // address must lose both, so the whole query and the user info are dropped, leaving origin and
    // path.
    const QUrl echo(origin + QStringLiteral("/ip?format=json&token=secret"));
    QUrl withUser = echo;
    withUser.setUserInfo(QStringLiteral("user:secret"));
    const quint16 sntpPort = static_cast<quint16>(backend.server->sntpPort());
    // Built directly, as the fixture's helper of the same name takes only a path and cannot add
    // user info.
    EnvironmentAudit audit(http, {withUser, {QStringLiteral("127.0.0.1"), sntpPort}, 3000ms},
                           std::chrono::system_clock::now,
                           [this](const QString& line) { logged.append(line); });
    const WebConstatAuditReport report = awaitTask(audit.auditEnvironment());
    // The address is still found, so the credentials are left out of the report without breaking
    // the lookup itself.
    EXPECT_EQ(report.ipAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(report.ipLookupUrl, origin + QStringLiteral("/ip"));
    EXPECT_EQ(report.ntpServer, QStringLiteral("127.0.0.1:%1").arg(sntpPort));
    EXPECT_EQ(report.proxyMethod, QStringLiteral("env+system"));
    const OperatingSystemName os = OperatingSystemName::ofMachine();
    EXPECT_EQ(report.osInfo, os.text);
    EXPECT_EQ(report.osSource, os.source);
    // An IPv6 host is put in brackets, otherwise its colons could not be told from the one before
    // the port. The outer parentheses keep the comma from splitting the macro's arguments.
    EXPECT_EQ((NtpServer{QStringLiteral("::1"), 5123}).authority(), QStringLiteral("[::1]:5123"));
}

// Passing a temporary directory as root makes the search run on prepared files. The reported
// source is still the plain path, without that root.
TEST(OperatingSystemNameTest, ReadsTheFirstOsReleaseWithAPrettyNameElseUname) {
    struct Case {
        const char* name;
        // Null means the file is not created at all, which differs from a file without a usable
        // name.
        const char* etc;
        const char* usrLib;
        QString text;
        QString source;
    };
    // The expected fallback comes from the running kernel, so it fits whatever machine runs the
    // test. With type linux and version 6.1.0 it is "linux 6.1.0", the platform being named once.
    const QString kernel = OperatingSystemName::withPlatform(
        QStringLiteral("linux"), QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion());
    const Case cases[] = {
        {"double quotes", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         nullptr, QStringLiteral("linux Debian GNU/Linux 12 (bookworm)"),
         QStringLiteral("/etc/os-release (PRETTY_NAME)")},
        {"single quotes and spaces", "  PRETTY_NAME='Fedora Linux 39'  \n", nullptr,
         QStringLiteral("linux Fedora Linux 39"), QStringLiteral("/etc/os-release (PRETTY_NAME)")},
        {"escapes", "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ OS\"\n", nullptr,
         QStringLiteral("linux Say \"hi\" \\ OS"), QStringLiteral("/etc/os-release (PRETTY_NAME)")},
        {"unquoted", "PRETTY_NAME=Alpine\n", nullptr, QStringLiteral("linux Alpine"),
         QStringLiteral("/etc/os-release (PRETTY_NAME)")},
        {"only the vendor's file", nullptr, "PRETTY_NAME=\"Arch Linux\"", QStringLiteral("linux Arch Linux"),
         QStringLiteral("/usr/lib/os-release (PRETTY_NAME)")},
        {"an empty name in the first", "PRETTY_NAME=\"\"\n", "PRETTY_NAME=\"Arch Linux\"",
         QStringLiteral("linux Arch Linux"), QStringLiteral("/usr/lib/os-release (PRETTY_NAME)")},
        {"no file", nullptr, nullptr, kernel, QStringLiteral("uname")},
        {"no name in any", "NAME=x\n", "ID=y\n", kernel, QStringLiteral("uname")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        for (const auto& [file, text] :
             {std::pair{"etc/os-release", c.etc}, std::pair{"usr/lib/os-release", c.usrLib}}) {
            if (text != nullptr) {
                const QString path = root.filePath(QString::fromLatin1(file));
                // Opening a file for writing does not create its directories, so they are made
                // first.
                QDir().mkpath(QFileInfo(path).path());
                // Declared inside this block so that its destructor flushes and closes the file
                // before the name is read.
                QFile release(path);
                ASSERT_TRUE(release.open(QIODevice::WriteOnly));
                release.write(text);
            }
        }
        EXPECT_EQ(OperatingSystemName::ofMachine(root.path()), (OperatingSystemName{c.text, c.source}));
    }
}

// A leading "linux" in any letter case is replaced by the platform name, but only as a whole word:
// "Linuxmint 21" keeps its name and gets the prefix, as does a text with Linux further in. Outer
// spaces are trimmed, and a bare "LINUX" leaves no trailing space.
TEST(OperatingSystemNameTest, NamesThePlatformOnce) {
    const struct {
        const char* description;
        const char* text;
    } cases[] = {{"Linux 6.1.0-18-amd64", "linux 6.1.0-18-amd64"},
                 {"linux 6.1", "linux 6.1"},
                 {"LINUX", "linux"},
                 {"Debian GNU/Linux 12", "linux Debian GNU/Linux 12"},
                 {"Linuxmint 21", "linux Linuxmint 21"},
                 {" Ubuntu 24.04 ", "linux Ubuntu 24.04"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(
            OperatingSystemName::withPlatform(QStringLiteral("linux"), QString::fromLatin1(c.description)),
            QString::fromLatin1(c.text));
    }
}

TEST(EnvironmentAuditSettings, ReadsTheEchoAndTheNtpServerFromTheEnvironmentFile) {
    using quorvantis::framework::Environment;
    struct Case {
        const char* name;
        QString text;
        QString ipUrl;
        QString host;
        quint16 port;
    };
    const QString defaultIp = QStringLiteral("https://api.ipify.org?format=json");
    const QString pool = QStringLiteral("pool.ntp.org");
    // A malformed NTP_SERVER is rejected as a whole: with port 70000, above the limit of 65535,
    // even the valid host is dropped for the default pool. An empty value counts as not set. The
    // brackets of an IPv6 address only separate it from the port and are not part of the host.
    const Case cases[] = {
        {"nothing set", QString(), defaultIp, pool, 123},
        {"host and port",
         QStringLiteral("NTP_SERVER=127.0.0.1:4123\nIP_LOOKUP_URL=http://127.0.0.1:8/ip?format=json"),
         QStringLiteral("http://127.0.0.1:8/ip?format=json"), QStringLiteral("127.0.0.1"), 4123},
        {"host alone", QStringLiteral("NTP_SERVER=time.example.org"), defaultIp,
         QStringLiteral("time.example.org"), 123},
        {"IPv6 with port", QStringLiteral("NTP_SERVER=[::1]:5123"), defaultIp, QStringLiteral("::1"), 5123},
        {"a port out of range", QStringLiteral("NTP_SERVER=time.example.org:70000"), defaultIp, pool, 123},
        {"a path", QStringLiteral("NTP_SERVER=time.example.org/x"), defaultIp, pool, 123},
        {"empty", QStringLiteral("NTP_SERVER=\nIP_LOOKUP_URL="), defaultIp, pool, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto settings = EnvironmentAudit::Settings::fromEnvironment(Environment::parse(c.text));
        EXPECT_EQ(settings.ipLookupUrl.toString(), c.ipUrl);
        EXPECT_EQ(settings.ntpServer.host, c.host);
        EXPECT_EQ(settings.ntpServer.port, c.port);
        // The wait is the same in all these cases, as none of the two variables sets it.
        EXPECT_EQ(settings.ntpReplyWait, 3000ms);
    }
    // Having no environment at all gives the same default server as an empty one.
    EXPECT_EQ(EnvironmentAudit::Settings::fromEnvironment(std::nullopt).ntpServer.host, pool);
}

} // namespace QV_UNIT_ID
} // namespace
