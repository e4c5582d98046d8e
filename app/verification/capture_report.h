#pragma once

#include "identity/models/zip_archive.h"
#include "web_capture/models/web_constat_audit_report.h"
#include "web_capture/models/web_constat_capture.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::verification {

// The "constat.json" of a decrypted web capture as the universal verifier reads it: a key that is
// missing, or holds another kind of value than the capture's finalisation writes, gives its stand-in.
// It reads the report in place, without a copy, so the report must outlive it.
class CaptureReport {
public:
    static constexpr char kDefaultNorm[] = "AFNOR NF Z67-147";

    explicit CaptureReport(const nlohmann::ordered_json& report);
    // A temporary report would be gone before it is read.
    explicit CaptureReport(nlohmann::ordered_json&& report) = delete;

    // The first top-level "constat.json" of the archive, when it is strict UTF-8 holding a JSON object
    // nested no deeper than the client reads.
    static std::optional<nlohmann::ordered_json> fromArchive(const identity::ZipArchive& archive);

    QString title(const QString& standIn) const;
    // The text as stored; empty when missing.
    QString timestamp() const;
    bool hasTimestamp() const;
    QString norm() const;
    // "N/A" for a missing address or system, 0 for a missing offset, no proxy when not said.
    web_capture::WebConstatAuditReport auditReport() const;
    // The list "captures" as stored, its entries objects or not; an empty list when it is no list.
    const nlohmann::ordered_json& captures() const;
    // One entry's page, with "N/A" for a missing DNS answer and empty texts for the rest.
    static web_capture::WebConstatCapture captureOf(const nlohmann::ordered_json& entry,
                                                    const QString& screenshotPath);

private:
    const nlohmann::ordered_json& m_report;
};

} // namespace quorvantis::verification
