#pragma once

#include "web_capture/models/web_constat.h"
#include "web_capture/models/web_constat_audit_report.h"
#include "web_capture/models/web_constat_capture.h"
#include "web_capture/models/web_constat_phase.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace quorvantis::web_capture {

// The capture in progress. Immutable: every change makes a new state.
struct WebConstatState {
    WebConstatPhase phase = WebConstatPhase::initial;
    std::optional<WebConstatAuditReport> auditReport;
    std::vector<WebConstatCapture> captures;
    // The PNG of each capture, same order and length as captures.
    std::vector<QByteArray> screenshots;
    std::optional<QString> errorMessage;
    std::optional<WebConstat> result;
    // The localisation key of the current finalisation step.
    QString statusText;
    double progress = 0.0;

    // The values a copy takes; a field left empty keeps the state's, so a copy never clears the audit,
    // the error message or the result.
    struct Changes {
        std::optional<WebConstatPhase> phase{};
        std::optional<WebConstatAuditReport> auditReport{};
        std::optional<std::vector<WebConstatCapture>> captures{};
        std::optional<std::vector<QByteArray>> screenshots{};
        std::optional<QString> errorMessage{};
        std::optional<WebConstat> result{};
        std::optional<QString> statusText{};
        std::optional<double> progress{};
    };

    static WebConstatState initial() { return {}; }
    WebConstatState copyWith(Changes changes) const;

    bool operator==(const WebConstatState&) const = default;
};

} // namespace quorvantis::web_capture
