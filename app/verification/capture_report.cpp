#include "verification/capture_report.h"

namespace quorvantis::verification {

namespace {

using Json = nlohmann::ordered_json;

const Json& member(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object()) {
        return none;
    }
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

QString textOf(const Json& object, const char* key, const QString& standIn) {
    const Json& value = member(object, key);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : standIn;
}

} // namespace

CaptureReport::CaptureReport(const Json& report)
    : m_report(report) {}

QString CaptureReport::title(const QString& standIn) const {
    return textOf(m_report, "title", standIn);
}

QString CaptureReport::timestamp() const {
    return textOf(m_report, "timestamp", QString());
}

bool CaptureReport::hasTimestamp() const {
    return member(m_report, "timestamp").is_string();
}

QString CaptureReport::norm() const {
    return textOf(m_report, "norm", QString::fromLatin1(kDefaultNorm));
}

web_capture::WebConstatAuditReport CaptureReport::auditReport() const {
    const Json& audit = member(m_report, "auditReport");
    const QString notAvailable = QStringLiteral("N/A");
    web_capture::WebConstatAuditReport report;
    report.ipAddress = textOf(audit, "ipAddress", notAvailable);
    const Json& offset = member(audit, "ntpOffsetMs");
    report.ntpOffsetMs = offset.is_number_integer() ? offset.get<qint64>() : 0;
    const Json& proxy = member(audit, "proxyDetected");
    report.proxyDetected = proxy.is_boolean() && proxy.get<bool>();
    report.osInfo = textOf(audit, "osInfo", notAvailable);
    report.capturedAt = textOf(audit, "capturedAt", QString());
    return report;
}

std::vector<Json> CaptureReport::captures() const {
    const Json& list = member(m_report, "captures");
    return list.is_array() ? std::vector<Json>(list.begin(), list.end()) : std::vector<Json>();
}

web_capture::WebConstatCapture CaptureReport::captureOf(const Json& entry, const QString& screenshotPath) {
    web_capture::WebConstatCapture capture;
    capture.url = textOf(entry, "url", QString());
    capture.screenshotPath = screenshotPath;
    capture.htmlSource = textOf(entry, "htmlSource", QString());
    capture.dnsResult = textOf(entry, "dnsResult", QStringLiteral("N/A"));
    capture.capturedAt = textOf(entry, "capturedAt", QString());
    return capture;
}

} // namespace quorvantis::verification
