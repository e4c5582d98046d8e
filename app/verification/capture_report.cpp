#include "verification/capture_report.h"

#include "format/json_within_depth.h"

#include <QStringDecoder>

namespace quorvantis::verification {

namespace {

using Json = nlohmann::ordered_json;

// Returns a reference into object, or to one static null, so nothing is copied and lookups can be
// chained: with "auditReport" missing, looking up "osInfo" in the null gives null again.
const Json& member(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object()) {
        return none;
    }
    // find() lets a missing key be tested for, where operator[] on a const object requires the key
    // to exist.
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

QString textOf(const Json& object, const char* key, const QString& standIn) {
    const Json& value = member(object, key);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : standIn;
}

// Keeps a missing key apart from an empty text: "" gives an optional that holds an empty string.
std::optional<QString> optionalTextOf(const Json& object, const char* key) {
    const Json& value = member(object, key);
    return value.is_string() ? std::optional(QString::fromStdString(value.get<std::string>())) : std::nullopt;
}

} // namespace

CaptureReport::CaptureReport(const Json& report)
    : m_report(report) {}

std::optional<Json> CaptureReport::fromArchive(const identity::ZipArchive& archive) {
    for (const identity::ZipEntry& entry : archive.entries) {
        // The whole name is compared, so "pages/constat.json" is passed over. The first match
        // decides: if it cannot be read, no later entry is tried.
        if (entry.name != QStringLiteral("constat.json")) {
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Storing the result in a QString runs the decoding, which decode() alone puts off;
        // hasError() means something only after that. The stateless flag makes a sequence cut off
        // at the end count as an error.
        const QString text = decoder.decode(entry.bytes);
        if (decoder.hasError()) {
            return std::nullopt;
        }
        Json report = framework::parseJsonWithinDepth<Json>(text.toUtf8().toStdString());
        if (!report.is_object()) {
            return std::nullopt;
        }
        return report;
    }
    return std::nullopt;
}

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
    // Only a JSON integer counts: 12 is kept, while 12.0 or "12" gives 0.
    report.ntpOffsetMs = offset.is_number_integer() ? offset.get<qint64>() : 0;
    const Json& proxy = member(audit, "proxyDetected");
    report.proxyDetected = proxy.is_boolean() && proxy.get<bool>();
    report.osInfo = textOf(audit, "osInfo", notAvailable);
    report.capturedAt = textOf(audit, "capturedAt", QString());
    // What each check asked, where the capture kept it.
    report.ipLookupUrl = optionalTextOf(audit, "ipLookupUrl");
    report.ntpServer = optionalTextOf(audit, "ntpServer");
    report.proxyMethod = optionalTextOf(audit, "proxyMethod");
    report.osSource = optionalTextOf(audit, "osSource");
    return report;
}

const Json& CaptureReport::captures() const {
    static const Json none = Json::array();
    const Json& list = member(m_report, "captures");
    return list.is_array() ? list : none;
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
