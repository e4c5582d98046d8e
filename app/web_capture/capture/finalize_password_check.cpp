/*
 * Decides whether a typed password may be used, returning at the first broken rule so that the
 * user gets one message at a time.
 */
#include "web_capture/capture/finalize_password_check.h"

namespace quorvantis::web_capture {

std::variant<FinalizePasswordCheck::Accepted, FinalizePasswordCheck::Refused>
FinalizePasswordCheck::check(const QString& password, const QString& confirmation) {
    // Outer spaces do not count towards the length: seven letters and a trailing space are refused
    // as too short.
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty()) {
        return Refused{"web_constat.finalize.password_required"};
    }
    // QString::size counts UTF-16 code units, as the rule does.
    if (trimmed.size() < kMinimumLength) {
        return Refused{"web_constat.finalize.password_too_short"};
    }
    if (trimmed != confirmation.trimmed()) {
        return Refused{"web_constat.finalize.password_mismatch"};
    }
    return Accepted{trimmed};
}

} // namespace quorvantis::web_capture
