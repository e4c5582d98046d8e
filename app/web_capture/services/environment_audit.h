#pragma once

#include "network/http_client.h"
#include "web_capture/models/web_constat_audit_report.h"
#include "web_capture/services/ntp_server.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::web_capture {

// The checks of the capturing machine that a web capture records before any page: its clock against an
// NTP server, its public IP address, whether a proxy is set, and its operating system.
class EnvironmentAudit {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Log = std::function<void(const QString&)>;

    struct Settings {
        QUrl ipLookupUrl;
        NtpServer ntpServer;
        std::chrono::milliseconds ntpReplyWait{0};

        // ".env" IP_LOOKUP_URL and NTP_SERVER, else the built-in echo and pool host.
        static Settings fromEnvironment(const std::optional<framework::Environment>& environment);
    };

    EnvironmentAudit(std::shared_ptr<framework::HttpClient> http, Settings settings, Clock clock, Log log);

    // The three checks at once, all awaited; then the operating system and the time, with what each check
    // asked. Fails only with the clock check's NtpSyncException.
    QCoro::Task<WebConstatAuditReport> auditEnvironment();
    // The offset in milliseconds; an NtpSyncException when no usable answer came.
    QCoro::Task<qint64> requireNtpOffset();
    // One SNTP exchange with the server; the offset (server time minus ours, round trip compensated), or
    // none. Never throws.
    QCoro::Task<std::optional<qint64>> queryNtpOffset();
    // The address the echo answers, or "indisponible". Never throws.
    QCoro::Task<QString> lookupPublicIp();
    // A proxy variable (http_proxy, https_proxy, all_proxy, any case) names a proxy, or the system's proxy
    // settings give one for the IP echo. Never throws.
    QCoro::Task<bool> detectProxy();
    // The platform name, a space and the operating system's own description (OperatingSystemName).
    static QString osInfo();

    static constexpr std::chrono::milliseconds kIpLookupTimeout{5000};

private:
    std::shared_ptr<framework::HttpClient> m_http;
    Settings m_settings;
    Clock m_clock;
    Log m_log;
};

} // namespace quorvantis::web_capture
