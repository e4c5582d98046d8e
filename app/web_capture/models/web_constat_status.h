#pragma once

#include <QString>
#include <optional>

namespace quorvantis::web_capture {

// Stored by value name.
enum class WebConstatStatus { anchored, draft };

QString webConstatStatusName(WebConstatStatus status);
// The value with exactly that name, or none: a stored status is never guessed.
std::optional<WebConstatStatus> webConstatStatusFromName(const QString& name);

} // namespace quorvantis::web_capture
