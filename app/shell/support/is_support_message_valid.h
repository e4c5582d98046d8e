#pragma once

#include "shell/support/support_report_kind.h"

#include <QString>

namespace quorvantis::shell {

// The longest report text, and the shortest text of a bug report, in characters.
inline constexpr qsizetype kSupportMessageMaxLength = 4000;
inline constexpr qsizetype kBugReportMinLength = 10;

// Characters as the service counts them: Unicode code points, so a character outside the basic plane
// counts once.
qsizetype supportCharacterCount(const QString& text);

// The trimmed text is at least 10 characters long for a bug (any length for feedback) and at most 4000.
bool isSupportMessageValid(const QString& text, SupportReportKind kind);

} // namespace quorvantis::shell
