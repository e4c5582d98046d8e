#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace quorvantis::web_capture {

// The audit of the capturing machine, made before the first page is loaded.
struct WebConstatAuditReport {
    QString ipAddress;
    qint64 ntpOffsetMs = 0;
    bool proxyDetected = false;
    QString osInfo;
    // Kept as written; never parsed.
    QString capturedAt;

    // All five keys are required with their kinds; anything else fails with a format error.
    static WebConstatAuditReport fromMap(const nlohmann::ordered_json& map);
    nlohmann::ordered_json toMap() const;

    bool operator==(const WebConstatAuditReport&) const = default;
};

} // namespace quorvantis::web_capture
