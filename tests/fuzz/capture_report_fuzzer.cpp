// The "constat.json" of an opened archive as the universal verifier reads it: a report only for a JSON
// object within the client's depth, and every key read with its stand-in whatever the report holds.
#include "fuzz_input.h"
#include "verification/capture_report.h"

using namespace quorvantis;
using verification::CaptureReport;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    identity::ZipArchive archive;
    archive.entries.push_back({QStringLiteral("constat.json"), fuzz::bytesOf(data, size)});
    const std::optional<Json> found = CaptureReport::fromArchive(archive);
    if (!found) {
        return 0;
    }
    fuzz::require(found->is_object(), "a report is an object");
    // The state keeps its own copy, as it does when the verification ends.
    const Json kept = *found;
    const CaptureReport report(kept);
    const QString standIn = QStringLiteral("stand-in");
    fuzz::require(kept.contains("title") || report.title(standIn) == standIn,
                  "a missing title is the stand-in");
    fuzz::require(report.hasTimestamp() || report.timestamp().isEmpty(), "a missing timestamp is empty");
    fuzz::require(kept.contains("norm") || report.norm() == QLatin1String(CaptureReport::kDefaultNorm),
                  "a missing norm is the default one");
    const web_capture::WebConstatAuditReport audit = report.auditReport();
    fuzz::require(!audit.ipAddress.isNull() && !audit.osInfo.isNull(), "the audit's texts are set");
    const Json& captures = report.captures();
    fuzz::require(captures.is_array(), "the captures are a list");
    for (const Json& entry : captures) {
        const web_capture::WebConstatCapture capture =
            CaptureReport::captureOf(entry, QStringLiteral("shot.png"));
        fuzz::require(capture.screenshotPath == QStringLiteral("shot.png"),
                      "the screenshot path is the one given");
        fuzz::require(entry.is_object() || capture.dnsResult == QStringLiteral("N/A"),
                      "an entry that is no object reads as stand-ins");
    }
    return 0;
}
