#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvantis::web_capture {

// The time text of every web-capture record: UTC, milliseconds, "Z" ("2026-12-16T10:04:05.120Z").
QString webConstatTimeText(const QDateTime& time);
// The UTC time of a time text; none when the text is not an ISO 8601 time with its zone.
std::optional<QDateTime> parseWebConstatTime(const QString& text);

} // namespace quorvantis::web_capture
