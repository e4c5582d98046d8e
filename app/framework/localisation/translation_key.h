#pragma once

namespace quorvantis::framework {

// Marks a localisation key that is kept as data (in a table) and translated later, so the check of
// the translation files finds it like a direct tr("...") call.
constexpr const char* translationKey(const char* key) {
    return key;
}

} // namespace quorvantis::framework
