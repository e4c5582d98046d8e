#pragma once

#include "web_capture/models/web_constat_audit_report.h"
#include "web_capture/models/web_constat_capture.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

namespace quorvantis::verification {

// The "constat.json" of a decrypted web capture as the universal verifier reads it: a key that is
// missing, or holds another kind of value than the capture's finalisation writes, gives its stand-in.
class CaptureReport {
public:
    static constexpr char kDefaultNorm[] = "AFNOR NF Z67-147";

    explicit CaptureReport(const nlohmann::ordered_json& report);

    QString title(const QString& standIn) const;
    // The text as stored; empty when missing.
    QString timestamp() const;
    bool hasTimestamp() const;
    QString norm() const;
    // "N/A" for a missing address or system, 0 for a missing offset, no proxy when not said.
    web_capture::WebConstatAuditReport auditReport() const;
    // The entries of "captures" as stored, objects or not; none when it is no list.
    std::vector<nlohmann::ordered_json> captures() const;
    // One entry's page, with "N/A" for a missing DNS answer and empty texts for the rest.
    static web_capture::WebConstatCapture captureOf(const nlohmann::ordered_json& entry,
                                                    const QString& screenshotPath);

private:
    nlohmann::ordered_json m_report;
};

} // namespace quorvantis::verification
