/*
 * Checks a support message's trimmed length, counted in code points, against the limits for its
 * kind.
 */
#include "shell/support/is_support_message_valid.h"

namespace quorvantis::shell {

qsizetype supportCharacterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips a low surrogate that completes a pair: "a" plus an emoji is three units but counts
        // 2. An unpaired surrogate counts as one.
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate()) {
            ++count;
        }
    }
    return count;
}

bool isSupportMessageValid(const QString& text, SupportReportKind kind) {
    const qsizetype length = supportCharacterCount(text.trimmed());
    const qsizetype minimum = kind == SupportReportKind::bug ? kBugReportMinLength : 0;
    return length >= minimum && length <= kSupportMessageMaxLength;
}

} // namespace quorvantis::shell
