#include "diagnostic_logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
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
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString DiagnosticLogger::formatLine(const QString& message) const {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(m_clock().time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::LocalTime);
    QString stamp = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (const auto extra = micros % 1000; extra != 0) {
        stamp += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    }
    return QLatin1Char('[') + stamp + QStringLiteral("] ") + message;
}

void DiagnosticLogger::log(const QString& message) {
    const QString line = formatLine(message);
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        m_console(QString::fromUtf8(failurePrefix) + file.errorString());
        return false;
    }
    return true;
}

QCoro::Task<> DiagnosticLogger::initialise(QString supportFolder, QString documentsFolder) {
    if (supportFolder.isEmpty() || !QDir().mkpath(supportFolder)) {
        m_console(QString::fromUtf8(kInitFailure) +
                  QStringLiteral("le dossier de support de l'application est indisponible (%1)")
                      .arg(supportFolder));
        co_return;
    }
    m_filePath = QDir(supportFolder).filePath(QString::fromLatin1(kFileName));
    if (!documentsFolder.isEmpty()) {
        // A log left in the documents folder by older builds does not belong there.
        QFile::remove(QDir(documentsFolder).filePath(QString::fromLatin1(kFileName)));
    }
    const QFileInfo info(*m_filePath);
    if (info.exists() && info.size() > kMaxLogBytes && !QFile::remove(*m_filePath)) {
        m_console(QString::fromUtf8(kInitFailure) +
                  QStringLiteral("le journal trop grand ne peut pas être supprimé"));
        co_return;
    }
    if (!m_pending.empty()) {
        QByteArray text;
        for (const QString& line : m_pending) {
            text += line.toUtf8() + '\n';
        }
        if (!appendToFile(text, kInitFailure)) {
            co_return;
        }
        m_pending.clear();
    }
    log(QStringLiteral("---------------- NOUVEL APPEL DE DÉMARRAGE ----------------"));
    log(QStringLiteral("Plateforme identifiée comme de production/test."));
}

void logDiagnostic(const QString& message) {
    DiagnosticLogger::shared().log(message);
}

QCoro::Task<> initDiagnosticLog() {
    co_await DiagnosticLogger::shared().initialise(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

} // namespace quorvantis::shell
