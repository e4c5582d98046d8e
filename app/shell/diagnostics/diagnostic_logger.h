#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace quorvantis::shell {

// The diagnostics log: every line goes to the console and, once the file is set, is appended to
// "quorvantis_diagnostics.log" in the application-support folder and flushed before the call returns.
// Lines logged before that wait in memory (the newest kPendingLimit of them).
class DiagnosticLogger {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Console = std::function<void(const QString&)>;

    static constexpr std::size_t kPendingLimit = 10000;
    static constexpr qint64 kMaxLogBytes = 5242880;
    static constexpr char kFileName[] = "quorvantis_diagnostics.log";

    explicit DiagnosticLogger(Clock clock = std::chrono::system_clock::now, Console console = printToStdout);

    // The logger of the process, behind logDiagnostic and initDiagnosticLog.
    static DiagnosticLogger& shared();

    void log(const QString& message);
    // Sets the file in supportFolder, removes a stray log of the same name from documentsFolder, trims an
    // oversized log, writes the pending lines and the start banners. Never throws.
    QCoro::Task<> initialise(QString supportFolder, QString documentsFolder);

    QString formatLine(const QString& message) const;
    const std::optional<QString>& filePath() const { return m_filePath; }
    const std::deque<QString>& pendingLines() const { return m_pending; }

    static void printToStdout(const QString& line);

private:
    bool appendToFile(const QByteArray& bytes, const char* failurePrefix);

    Clock m_clock;
    Console m_console;
    std::optional<QString> m_filePath;
    std::deque<QString> m_pending;
};

// Logs one message through the process's logger; never fails.
void logDiagnostic(const QString& message);
// Sets up the process's log in the application's folders; never fails outward.
QCoro::Task<> initDiagnosticLog();

} // namespace quorvantis::shell
