#include "shell/startup/crash_handlers.h"

#include "shell/startup/stack_trace.h"

#include <QtGlobal>
#include <exception>

namespace quorvantis::shell {

namespace {

// The handlers are C callbacks of the process: they can reach their state only through these.
CrashHandlers::Log& logger() {
    static CrashHandlers::Log log;
    return log;
}
QtMessageHandler g_previousMessageHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && logger()) {
        logger()(QStringLiteral("CRITICAL QT ERROR: ") + message + QStringLiteral("\nStack trace:\n") +
                 currentStackTrace());
    }
    if (g_previousMessageHandler != nullptr) {
        g_previousMessageHandler(type, context, message);
    }
}

void onTerminate() {
    QString error = QStringLiteral("terminate sans exception");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& caught) {
            error = QString::fromUtf8(caught.what());
        } catch (...) {
            error = QStringLiteral("exception d'un type inconnu");
        }
    }
    if (logger()) {
        logger()(QStringLiteral("CRITICAL PLATFORM ERROR: ") + error + QStringLiteral("\nStack trace:\n") +
                 currentStackTrace());
    }
    // Not handled here: the platform's own reporting follows.
    if (g_previousTerminate != nullptr) {
        g_previousTerminate();
    }
    std::abort();
}

} // namespace

void CrashHandlers::install(Log log) {
    logger() = std::move(log);
    g_previousMessageHandler = qInstallMessageHandler(onQtMessage);
    g_previousTerminate = std::set_terminate(onTerminate);
}

} // namespace quorvantis::shell
