#pragma once

namespace quorvantis::shell {

// What a support report is; sent by its name.
enum class SupportReportKind { bug, feedback };

constexpr const char* supportReportKindName(SupportReportKind kind) {
    return kind == SupportReportKind::feedback ? "feedback" : "bug";
}

} // namespace quorvantis::shell
