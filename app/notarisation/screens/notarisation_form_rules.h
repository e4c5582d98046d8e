#pragma once

#include <QString>

// The checks both new-notarisation layouts run on their form when a notarisation starts. Lengths are
// counted in UTF-16 code units as typed; nothing is trimmed.
namespace quorvantis::notarisation::form_rules {

inline constexpr int kMinimumPasswordLength = 6;

// Any text is a title, spaces only included; the empty text is not.
inline bool titleIsValid(const QString& title) {
    return !title.isEmpty();
}

inline bool passwordIsValid(const QString& password) {
    return password.size() >= kMinimumPasswordLength;
}

} // namespace quorvantis::notarisation::form_rules
