/*
 * Writes and reads progress log lines through one table of level names, so that both directions
 * agree on the spelling.
 */
#include "log_level.h"

#include <array>
#include <utility>

namespace quorvantis::proofs {

namespace {

constexpr QChar kSeparator(0x1F);

constexpr std::array<std::pair<LogLevel, const char*>, 4> kNames{{{LogLevel::info, "info"},
                                                                  {LogLevel::step, "step"},
                                                                  {LogLevel::success, "success"},
                                                                  {LogLevel::error, "error"}}};

} // namespace

QString logLevelName(LogLevel level) {
    for (const auto& [value, name] : kNames) {
        if (value == level) {
            return QString::fromLatin1(name);
        }
    }
    // Reached only for a value outside the table, such as one cast from an integer.
    return QStringLiteral("info");
}

QString joinLogLine(LogLevel level, const QString& message) {
    return logLevelName(level) + kSeparator + message;
}

LogLine readLogLine(const QString& line) {
    const qsizetype separator = line.indexOf(kSeparator);
    if (separator < 0) {
        return {LogLevel::info, line};
    }
    // The view copies nothing and stays valid because line outlives it.
    const QStringView name = QStringView(line).left(separator);
    LogLevel level = LogLevel::info;
    for (const auto& [value, text] : kNames) {
        if (name == QLatin1String(text)) {
            level = value;
        }
    }
    // Only the first separator is dropped, so a message that holds U+001F itself comes back
    // unchanged.
    return {level, line.mid(separator + 1)};
}

} // namespace quorvantis::proofs
