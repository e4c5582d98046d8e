#pragma once

#include "shell/support/support_report_kind.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::shell {

// One bug report or piece of feedback, as the form sends it.
struct SupportReport {
    SupportReportKind kind = SupportReportKind::bug;
    // As typed; trimmed only in the body.
    QString message;
    // 1 to 5 stars; always none for a bug.
    std::optional<int> rating;
    // Version "+" build number.
    QString appVersion;
    QString platform;
    // The interface's language code.
    QString locale;

    // The request body, keys in the service's order; "rating" is left out when there is none.
    nlohmann::ordered_json toMap() const;
};

} // namespace quorvantis::shell
