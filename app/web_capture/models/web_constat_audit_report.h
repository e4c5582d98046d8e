#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::web_capture {

// The audit of the capturing machine, made before the first page is loaded.
struct WebConstatAuditReport {
    QString ipAddress;
    qint64 ntpOffsetMs = 0;
    bool proxyDetected = false;
    QString osInfo;
    // Kept as written; never parsed.
    QString capturedAt;
    // What each check asked, so the report can name it; none in audits made before they were kept.
    // The echo's address, without user info or query, which may carry a credential.
    std::optional<QString> ipLookupUrl{};
    // The NTP server as host:port.
    std::optional<QString> ntpServer{};
    // How a proxy was looked for: kProxyMethodEnvironmentAndSystem, or another platform's method.
    std::optional<QString> proxyMethod{};
    // Where the operating system's name was read (a file and its key, or "uname").
    std::optional<QString> osSource{};

    // The proxy variables, then the system's proxy settings for the echo's address.
    static constexpr char kProxyMethodEnvironmentAndSystem[] = "env+system";

    // The first five keys are required with their kinds, the sources optional texts; anything else fails
    // with a format error.
    static WebConstatAuditReport fromMap(const nlohmann::ordered_json& map);
    nlohmann::ordered_json toMap() const;

    bool operator==(const WebConstatAuditReport&) const = default;
};

} // namespace quorvantis::web_capture
