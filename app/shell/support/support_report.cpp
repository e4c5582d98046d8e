/*
 * Turns a report into the JSON object that is posted.
 */
#include "shell/support/support_report.h"

namespace quorvantis::shell {

nlohmann::ordered_json SupportReport::toMap() const {
    // This type keeps insertion order, so moving an assignment below moves its key in the body.
    nlohmann::ordered_json body;
    body["kind"] = supportReportKindName(kind);
    body["message"] = message.trimmed().toStdString();
    if (rating) {
        body["rating"] = *rating;
    }
    body["appVersion"] = appVersion.toStdString();
    body["platform"] = platform.toStdString();
    body["locale"] = locale.toStdString();
    return body;
}

} // namespace quorvantis::shell
