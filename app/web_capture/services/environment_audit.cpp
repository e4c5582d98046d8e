/*
 * Measures the capturing machine's clock offset with one SNTP exchange over UDP, asks an HTTP
 * service for its public address and looks for a proxy, then gathers the findings in a report.
 * auditEnvironment starts the three checks together and awaits them one after another. Address and
 * proxy checks turn a standard exception into a log line and a fallback value, while a missing
 * clock offset becomes an NtpSyncException that stops the report. The checks share the settings,
 * clock and log held by the object, so it has to outlive a running task.
 */
#include "web_capture/services/environment_audit.h"

#include "errors/error_text_form.h"
#include "settings/app_settings.h"
#include "tasks/run_in_worker.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/services/ntp_sync_exception.h"
#include "web_capture/services/operating_system_name.h"

#include <QCoroAbstractSocket>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkProxyFactory>
#include <QProcessEnvironment>
#include <QUdpSocket>
#include <array>
#include <cmath>

namespace quorvantis::web_capture {

namespace {

constexpr qsizetype kSntpPacketSize = 48;
// Seconds from 1900-01-01, where NTP counts from, to the Unix epoch.
constexpr qint64 kNtpEpochOffsetSeconds = 2208988800LL;
const QString kUnavailable = QStringLiteral("indisponible");

// The count is whole microseconds; whatever finer part the system clock has is cut off.
qint64 microsSinceEpoch(std::chrono::system_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
}

// Writes 32 bits of seconds and 32 bits of binary fraction, high byte first. 1500000 microseconds
// become 2208988801 seconds and a fraction of 2147483648, half of 2^32. Expects a time at or after
// the Unix epoch, because the casts to unsigned do not keep a negative remainder.
QByteArray ntpTimestamp(qint64 unixMicros) {
    const auto seconds = static_cast<quint64>(unixMicros / 1000000 + kNtpEpochOffsetSeconds);
    // The remainder is below 2^20, so shifted by 32 bits it still fits in 64; dividing first would
    // lose the fraction.
    const auto fraction = (static_cast<quint64>(unixMicros % 1000000) << 32) / 1000000;
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the low byte of the shifted value, so the seconds go out modulo 2^32.
        bytes[i] = static_cast<char>(seconds >> (24 - 8 * i));
        bytes[4 + i] = static_cast<char>(fraction >> (24 - 8 * i));
    }
    return bytes;
}

// Microseconds since the Unix epoch of the NTP timestamp at that offset, fraction included.
double unixMicrosAt(const QByteArray& packet, qsizetype at) {
    // Reads eight bytes from the given position without a bounds check; isAnswerTo has to accept
    // the packet first.
    quint64 seconds = 0;
    quint64 fraction = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        // Through unsigned char, since a plain char may be signed and a byte of 0x80 or more would
        // then fill the upper bits with ones.
        seconds = (seconds << 8) | static_cast<unsigned char>(packet[at + i]);
        fraction = (fraction << 8) | static_cast<unsigned char>(packet[at + 4 + i]);
    }
    // Undoes ntpTimestamp: 2208988801 seconds with a fraction of 2147483648 give 1000000 + 500000
    // microseconds. Present times in microseconds stay below 2^53, so a double still holds whole
    // microseconds.
    return (static_cast<double>(seconds) - static_cast<double>(kNtpEpochOffsetSeconds)) * 1e6 +
           static_cast<double>(fraction) * 1e6 / 4294967296.0;
}

// A server's answer to our request: leap indicator not "unsynchronised", version 3 or 4, server mode, a
// stratum of a synchronised server, a transmit time, and our transmit time handed back as originate.
bool isAnswerTo(const QByteArray& packet, const QByteArray& sentTransmit) {
    // Comes first, because the checks below index into the packet and unixMicrosAt later reads up
    // to byte 47.
    if (packet.size() < kSntpPacketSize) {
        return false;
    }
    // Two bits of leap indicator, three of version, three of mode: 0x24 splits into leap 0,
    // version 4, mode 4 and passes, while our own request's 0x1B has mode 3 and does not.
    const auto first = static_cast<unsigned char>(packet[0]);
    const int leap = first >> 6;
    const int version = (first >> 3) & 0x07;
    const int mode = first & 0x07;
    const auto stratum = static_cast<unsigned char>(packet[1]);
    // The originate comparison ties the packet to this very request, so a leftover answer to
    // another send time is refused. It compares raw bytes, which avoids rounding through a
    // conversion.
    return leap != 3 && (version == 3 || version == 4) && mode == 4 && stratum >= 1 && stratum <= 15 &&
           packet.mid(40, 8) != QByteArray(8, '\0') && packet.mid(24, 8) == sentTransmit;
}

// One real proxy entry is enough, even when the list also offers a direct connection; an empty
// list gives false.
bool namesProxy(const QList<QNetworkProxy>& proxies) {
    for (const QNetworkProxy& proxy : proxies) {
        if (proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy) {
            return true;
        }
    }
    return false;
}

} // namespace

EnvironmentAudit::Settings
EnvironmentAudit::Settings::fromEnvironment(const std::optional<framework::Environment>& environment) {
    // Without an environment the result is the same as for a missing key, and a blank value counts
    // as missing too.
    const std::optional<QString> ipUrl =
        environment ? environment->value(QStringLiteral("IP_LOOKUP_URL")) : std::nullopt;
    return {QUrl(ipUrl && !ipUrl->trimmed().isEmpty()
                     ? ipUrl->trimmed()
                     : QString::fromLatin1(framework::settings::kDefaultIpLookupUrl)),
            NtpServer::fromEnvironment(environment), framework::settings::kNtpReplyWait};
}

EnvironmentAudit::EnvironmentAudit(std::shared_ptr<framework::HttpClient> http, Settings settings,
                                   Clock clock, Log log)
    : m_http(std::move(http))
    , m_settings(std::move(settings))
    , m_clock(std::move(clock))
    , m_log(std::move(log)) {}

QCoro::Task<WebConstatAuditReport> EnvironmentAudit::auditEnvironment() {
    // Tasks start when made: the three run together.
    QCoro::Task<qint64> clockCheck = requireNtpOffset();
    QCoro::Task<QString> addressCheck = lookupPublicIp();
    QCoro::Task<bool> proxyCheck = detectProxy();
    std::exception_ptr clockFailure;
    qint64 offset = 0;
    // An await is not allowed inside a catch handler, so the exception is stored here and the
    // remaining awaits happen after the block.
    try {
        offset = co_await std::move(clockCheck);
    } catch (const NtpSyncException&) {
        // Passed on once the other two have ended.
        clockFailure = std::current_exception();
    }
    // Awaited even when the clock check has failed, so that neither task is left running behind a
    // finished audit.
    const QString ipAddress = co_await std::move(addressCheck);
    const bool proxyDetected = co_await std::move(proxyCheck);
    if (clockFailure) {
        std::rethrow_exception(clockFailure);
    }
    // Read after the three checks, so the recorded time is that of their end, in UTC and cut to
    // milliseconds.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(m_clock().time_since_epoch()).count(), Qt::UTC);
    const OperatingSystemName os = OperatingSystemName::ofMachine();
    // The lookup address is recorded without user info, query and fragment, which may carry
    // credentials such as an access key.
    co_return WebConstatAuditReport{
        ipAddress,
        offset,
        proxyDetected,
        os.text,
        webConstatTimeText(now),
        m_settings.ipLookupUrl.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toString(),
        m_settings.ntpServer.authority(),
        QString::fromLatin1(WebConstatAuditReport::kProxyMethodEnvironmentAndSystem),
        os.source,
    };
}

QCoro::Task<qint64> EnvironmentAudit::requireNtpOffset() {
    const std::optional<qint64> offset = co_await queryNtpOffset();
    // Tests for presence, not value: an offset of 0 ms is a valid result. The exception has the
    // same message for each cause; socket errors have been logged by queryNtpOffset, whereas a
    // wait that simply runs out leaves no log line.
    if (!offset) {
        throw NtpSyncException(QStringLiteral("aucune réponse NTP exploitable"));
    }
    co_return *offset;
}

QCoro::Task<std::optional<qint64>> EnvironmentAudit::queryNtpOffset() {
    try {
        // One time budget for the whole exchange: what the connection and its name lookup use up
        // is no longer available for the reply.
        const QDeadlineTimer deadline(m_settings.ntpReplyWait);
        // Connected to the server: the system drops datagrams from any other address or port.
        QUdpSocket socket;
        if (!co_await qCoro(socket).connectToHost(m_settings.ntpServer.host, m_settings.ntpServer.port,
                                                  QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol,
                                                  std::chrono::milliseconds(deadline.remainingTime()))) {
            m_log(QStringLiteral("[WEB_CONSTAT] NTP error: ") + socket.errorString());
            co_return std::nullopt;
        }
        // 0x1B: no leap warning, version 3, client mode. Our send time goes out as the transmit time, which
        // the server hands back as the originate time.
        QByteArray request(kSntpPacketSize, '\0');
        request[0] = 0x1B;
        // Taken just before the write, so that little local delay is counted as travel time. The
        // full microsecond value is kept for the calculation, and the encoded form serves to
        // recognise the answer.
        const qint64 sentAt = microsSinceEpoch(m_clock());
        const QByteArray transmit = ntpTimestamp(sentAt);
        request.replace(40, 8, transmit);
        if (socket.write(request) != kSntpPacketSize) {
            m_log(QStringLiteral("[WEB_CONSTAT] NTP error: ") + socket.errorString());
            co_return std::nullopt;
        }
        // A refused datagram does not end the wait; the loop goes on until a usable answer, the
        // deadline or the loss of the connected state.
        while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
            // Waits only when nothing is queued, so a datagram that is already there is read at
            // once.
            if (!socket.hasPendingDatagrams() && !co_await qCoro(socket).waitForReadyRead(
                                                     std::chrono::milliseconds(deadline.remainingTime()))) {
                // A wait that ended without data goes back to the loop condition, which decides
                // whether time is left.
                continue;
            }
            while (socket.hasPendingDatagrams()) {
                const QByteArray reply = socket.receiveDatagram().data();
                // Read before the checks, so that their duration does not enter the offset.
                const qint64 receivedAt = microsSinceEpoch(m_clock());
                if (!isAnswerTo(reply, transmit)) {
                    continue;
                }
                // Bytes 32 to 39 hold the server's receive time and bytes 40 to 47 its transmit
                // time.
                const double serverReceived = unixMicrosAt(reply, 32);
                const double serverSent = unixMicrosAt(reply, 40);
                // Averaging the two differences cancels a travel time that is equal both ways. In
                // milliseconds: sent at 1000, server received at 1150, server sent at 1160,
                // received at 1110 gives (150 + 50) / 2 = 100. Unequal travel times leave half
                // their difference as an error.
                const double offsetMicros = ((serverReceived - static_cast<double>(sentAt)) +
                                             (serverSent - static_cast<double>(receivedAt))) /
                                            2.0;
                // Cut towards zero: -1700 microseconds give -1 ms, and less than a millisecond
                // either way gives 0.
                co_return static_cast<qint64>(std::trunc(offsetMicros / 1000.0));
            }
        }
        co_return std::nullopt;
    } catch (const std::exception& error) {
        m_log(QStringLiteral("[WEB_CONSTAT] NTP error: ") + framework::errorTextForm(error));
        co_return std::nullopt;
    }
}

// Accepts two forms of answer, the bare address as text or a JSON object with an "ip" member, and
// puts both through the same address check.
QCoro::Task<QString> EnvironmentAudit::lookupPublicIp() {
    try {
        const framework::HttpResponse response = co_await m_http->send(
            framework::HttpRequest::get(m_settings.ipLookupUrl).withTimeout(kIpLookupTimeout));
        // Another status gives the fallback without a log line, unlike the failures below.
        if (response.statusCode != 200) {
            co_return kUnavailable;
        }
        QString address = response.text().trimmed();
        // With exceptions switched off, a body that is not JSON gives a discarded value instead of
        // throwing; is_object is then false and the plain text stays the candidate.
        const auto parsed = nlohmann::ordered_json::parse(
            response.body.constData(), response.body.constData() + response.body.size(), nullptr, false);
        if (parsed.is_object() && parsed.contains("ip")) {
            // Checked beforehand because get<std::string> throws on another type, and this way the
            // log names the cause.
            if (!parsed["ip"].is_string()) {
                m_log(QStringLiteral("[WEB_CONSTAT] IP lookup error: \"ip\" is not a text"));
                co_return kUnavailable;
            }
            address = QString::fromStdString(parsed["ip"].get<std::string>()).trimmed();
        }
        // A captive portal's page or an error text answered with 200 is no address.
        if (QHostAddress(address).isNull()) {
            m_log(QStringLiteral("[WEB_CONSTAT] IP lookup error: the answer is not an IP address"));
            co_return kUnavailable;
        }
        co_return address;
    } catch (const std::exception& error) {
        m_log(QStringLiteral("[WEB_CONSTAT] IP lookup error: ") + framework::errorTextForm(error));
        co_return kUnavailable;
    }
}

// The variables are tried first, and a hit spares the query of the system settings.
QCoro::Task<bool> EnvironmentAudit::detectProxy() {
    try {
        const QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // The names are compared in lower case, so HTTP_PROXY counts like http_proxy; a variable
        // set to blanks does not count.
        for (const QString& name : variables.keys()) {
            const QString lower = name.toLower();
            if ((lower == QLatin1String("http_proxy") || lower == QLatin1String("https_proxy") ||
                 lower == QLatin1String("all_proxy")) &&
                !variables.value(name).trimmed().isEmpty()) {
                co_return true;
            }
        }
        // The desktop's settings through libproxy, which may read a PAC file: off the interface thread.
        co_return co_await framework::runInWorker(
            [](QUrl probe) {
                return namesProxy(QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(probe)));
            },
            m_settings.ipLookupUrl);
    } catch (const std::exception& error) {
        // After a failure false means that no proxy was found, not that there is none; the log
        // line tells the two apart.
        m_log(QStringLiteral("[WEB_CONSTAT] Proxy detection error: ") + framework::errorTextForm(error));
        co_return false;
    }
}

QString EnvironmentAudit::osInfo() {
    return OperatingSystemName::ofMachine().text;
}

} // namespace quorvantis::web_capture
