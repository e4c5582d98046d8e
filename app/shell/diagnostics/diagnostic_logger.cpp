/*
 * Writes time-stamped diagnostic lines to a console and to a log file, holding lines back in
 * memory until the file's path is known. Logging formats, prints and then either queues or appends
 * under one mutex. Initialisation takes the same mutex to choose the path, remove an oversized log
 * and write out the queue, then releases it before logging the start banners. The free functions
 * at the end forward to the single logger of the process.
 */
#include "diagnostic_logger.h"

#include "errors/app_exception.h"
#include "folders/app_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace quorvantis::shell {

namespace {

constexpr char kWriteFailure[] = "[DIAGNOSTIC] Échec d'écriture synchrone: ";
constexpr char kInitFailure[] = "[DIAGNOSTIC] Échec d'initialisation du fichier de log: ";

} // namespace

DiagnosticLogger::DiagnosticLogger(Clock clock, Console console)
    : m_clock(std::move(clock))
    , m_console(std::move(console)) {}

DiagnosticLogger& DiagnosticLogger::shared() {
    static DiagnosticLogger logger;
    return logger;
}

void DiagnosticLogger::printToStdout(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    // Flushed at once because stdout may be buffered, for example when it is piped, and a crash
    // would lose the line.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString DiagnosticLogger::formatLine(const QString& message) const {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(m_clock().time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::LocalTime);
    QString stamp = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // QDateTime stops at milliseconds, so the remaining microseconds are appended as three padded
    // digits. With micros = 1005 the stamp ends in ".001" and extra is 5, giving ".001005"; a
    // whole millisecond keeps three digits.
    if (const auto extra = micros % 1000; extra != 0) {
        stamp += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    }
    return QLatin1Char('[') + stamp + QStringLiteral("] ") + message;
}

std::optional<QString> DiagnosticLogger::filePath() const {
    const std::lock_guard lock(m_mutex);
    return m_filePath;
}

std::deque<QString> DiagnosticLogger::pendingLines() const {
    const std::lock_guard lock(m_mutex);
    return m_pending;
}

void DiagnosticLogger::log(const QString& message) {
    const std::lock_guard lock(m_mutex);
    const QString line = formatLine(message);
    // The console runs with the mutex held, so it must not call back into this logger: the mutex
    // is not recursive.
    m_console(line);
    if (!m_filePath) {
        m_pending.push_back(line);
        if (m_pending.size() > kPendingLimit) {
            m_pending.pop_front();
        }
        return;
    }
    appendToFile(line.toUtf8() + '\n', kWriteFailure);
}

bool DiagnosticLogger::appendToFile(const QByteArray& bytes, const char* failurePrefix) {
    QFile file(*m_filePath);
    // A short write counts as a failure, just as a failed open or flush does. The file is opened
    // for each call and closed when the QFile goes out of scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        m_console(QString::fromUtf8(failurePrefix) + file.errorString());
        return false;
    }
    return true;
}

QCoro::Task<> DiagnosticLogger::initialise() {
    // The banners are logged out here because log() locks the mutex that openFile() holds until it
    // returns.
    if (openFile()) {
        log(QStringLiteral("---------------- NOUVEL APPEL DE DÉMARRAGE ----------------"));
        log(QStringLiteral("Plateforme identifiée comme de production/test."));
    }
    co_return;
}

bool DiagnosticLogger::openFile() {
    // Held throughout, so a line logged from another thread meanwhile waits and lands after the
    // pending ones.
    const std::lock_guard lock(m_mutex);
    QString support;
    try {
        support = framework::AppFolders::applicationSupport();
    } catch (const framework::AppException& error) {
        m_console(QString::fromUtf8(kInitFailure) + QString::fromUtf8(error.what()));
        return false;
    }
    m_filePath = QDir(support).filePath(QString::fromLatin1(kFileName));
    try {
        // A log left in the documents folder by older builds does not belong there.
        QFile::remove(QDir(framework::AppFolders::documents()).filePath(QString::fromLatin1(kFileName)));
    } catch (const framework::AppException&) {
        // Without a documents folder there is no stray log to remove; the log itself is unaffected.
    }
    const QFileInfo info(*m_filePath);
    // A log of exactly kMaxLogBytes is kept; a larger one is deleted whole, not shortened.
    if (info.exists() && info.size() > kMaxLogBytes && !QFile::remove(*m_filePath)) {
        m_console(QString::fromUtf8(kInitFailure) +
                  QStringLiteral("le journal trop grand ne peut pas être supprimé"));
        return false;
    }
    if (!m_pending.empty()) {
        QByteArray text;
        for (const QString& line : m_pending) {
            text += line.toUtf8() + '\n';
        }
        if (!appendToFile(text, kInitFailure)) {
            return false;
        }
        // Reached only once the whole queue has been written, so a failed write does not discard
        // it.
        m_pending.clear();
    }
    return true;
}

void logDiagnostic(const QString& message) {
    DiagnosticLogger::shared().log(message);
}

QCoro::Task<> initDiagnosticLog() {
    co_await DiagnosticLogger::shared().initialise();
}

} // namespace quorvantis::shell
