#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace quorvantis::shell {

// The diagnostics log: every line goes to the console and, once the file is set, is appended to
// "quorvantis_diagnostics.log" in the application-support folder and flushed before the call returns.
// Lines logged before that wait in memory (the newest kPendingLimit of them). Safe to call from any
// thread: it is also the process's Qt message handler, which Qt calls on the thread of the message.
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
    // Sets the file in the application-support folder, removes a stray log of the same name from the
    // documents folder, trims an oversized log, writes the pending lines and the start banners. Never
    // throws.
    QCoro::Task<> initialise();

    QString formatLine(const QString& message) const;
    std::optional<QString> filePath() const;
    std::deque<QString> pendingLines() const;

    static void printToStdout(const QString& line);

private:
    // Sets the file and writes the pending lines to it; false when the start stops before the banners.
    bool openFile();
    // With m_mutex held.
    bool appendToFile(const QByteArray& bytes, const char* failurePrefix);

    Clock m_clock;
    Console m_console;
    // One line at a time, from the clock reading to the file, so lines stay whole and in call order.
    mutable std::mutex m_mutex;
    std::optional<QString> m_filePath;
    std::deque<QString> m_pending;
};

// Logs one message through the process's logger; never fails.
void logDiagnostic(const QString& message);
// Sets up the process's log in the application's folders; never fails outward.
QCoro::Task<> initDiagnosticLog();

} // namespace quorvantis::shell
