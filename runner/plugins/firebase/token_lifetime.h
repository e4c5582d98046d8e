#pragma once

#include <QString>
#include <optional>

namespace quorvantis::runner::firebase {

// How long a token lives, in milliseconds, from the seconds a reply gives ("3600", "0.5"). Nothing for any
// other text, or for more seconds than a token is ever given, so neither the result nor the moment it ends
// can overflow.
std::optional<qint64> tokenLifetimeMs(const QString& seconds);

} // namespace quorvantis::runner::firebase
