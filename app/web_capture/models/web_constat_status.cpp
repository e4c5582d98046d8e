/*
 * Converts a status to its stored name and back. The match is exact and case-sensitive, so "Draft"
 * gives none; a new status needs a branch in both functions.
 */
#include "web_capture/models/web_constat_status.h"

namespace quorvantis::web_capture {

QString webConstatStatusName(WebConstatStatus status) {
    return status == WebConstatStatus::anchored ? QStringLiteral("anchored") : QStringLiteral("draft");
}

std::optional<WebConstatStatus> webConstatStatusFromName(const QString& name) {
    if (name == QLatin1String("anchored")) {
        return WebConstatStatus::anchored;
    }
    if (name == QLatin1String("draft")) {
        return WebConstatStatus::draft;
    }
    return std::nullopt;
}

} // namespace quorvantis::web_capture
