#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <exception>

namespace quorvantis::web_capture {

// A capture's time in the hub's list: local "dd/MM/yyyy HH:mm".
QString hubDateText(const QDateTime& time);
// What is left of a draft: "47h 5min", or "12min" under an hour (nothing left reads "0min").
QString draftCountdownText(std::chrono::milliseconds remaining);
// A long value as a block shows it inline: its first 80 UTF-16 units and "…" when it is longer.
QString shortenedValue(const QString& value);
// A caught failure as the detail screen shows it: every "Exception: " taken out of its text.
QString detailErrorText(const std::exception& error);

} // namespace quorvantis::web_capture
