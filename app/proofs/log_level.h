#pragma once

#include <QString>

namespace quorvantis::proofs {

// The level of one line of a certificate generation's progress log. A line is the level's name, U+001F,
// then the message, so the message may hold anything but the log still tells the levels apart.
enum class LogLevel { info, step, success, error };

struct LogLine {
    LogLevel level = LogLevel::info;
    QString message;
};

QString logLevelName(LogLevel level);
QString joinLogLine(LogLevel level, const QString& message);
// Split at the first U+001F; a line without one is info with the whole line as its message, a name that
// is no level reads as info.
LogLine readLogLine(const QString& line);

} // namespace quorvantis::proofs
