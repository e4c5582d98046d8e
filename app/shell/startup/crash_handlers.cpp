#include "shell/startup/crash_handlers.h"

#include "shell/startup/stack_trace.h"
#include "tasks/start_detached.h"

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

QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return QStringLiteral("exception d'un type inconnu");
    }
}

// The platform error handler's line; the error is not handled here, so whatever reporting comes after
// it still happens.
void logPlatformError(const QString& error) {
    if (logger()) {
        logger()(QStringLiteral("CRITICAL PLATFORM ERROR: ") + error + QStringLiteral("\nStack trace:\n") +
                 currentStackTrace());
    }
}

void onTerminate() {
    const std::exception_ptr current = std::current_exception();
    logPlatformError(current ? describe(current) : QStringLiteral("terminate sans exception"));
    if (g_previousTerminate != nullptr) {
        g_previousTerminate();
    }
    std::abort();
}

} // namespace

void CrashHandlers::install(Log log) {
    logger() = std::move(log);
    // Installed again, the handlers must not take themselves for the ones they hand over to.
    if (const QtMessageHandler previous = qInstallMessageHandler(onQtMessage); previous != onQtMessage) {
        g_previousMessageHandler = previous;
    }
    if (const std::terminate_handler previous = std::set_terminate(onTerminate); previous != onTerminate) {
        g_previousTerminate = previous;
    }
    framework::setDetachedTaskFailureHandler(
        [](const std::exception_ptr& error) { logPlatformError(describe(error)); });
}

} // namespace quorvantis::shell
