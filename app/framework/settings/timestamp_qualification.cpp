/*
 * Decides by a case-sensitive substring search whether a provider's name counts as qualified, so
 * "Quorvantis Qualified TSA" passes while "quorvantis qualified tsa" does not.
 */
#include "settings/timestamp_qualification.h"

#include "settings/app_settings.h"

#include <algorithm>

namespace quorvantis::framework::settings {

bool isQualifiedTimestampProvider(const QString& provider) {
    const auto& words = kQualifiedTimestampIndicatorWords;
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return provider.contains(QLatin1String(word)); });
}

} // namespace quorvantis::framework::settings
