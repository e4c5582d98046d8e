#include "errors/app_exception.h"
#include "shell/startup/crash_handlers.h"
#include "tasks/start_detached.h"

#include <QStringList>
#include <coroutine>
#include <functional>
#include <gtest/gtest.h>

using quorvantis::framework::AppException;
using quorvantis::framework::startDetached;
using quorvantis::shell::CrashHandlers;

namespace {
namespace QV_UNIT_ID {

// The handlers are the process's own; they are installed once and write into this list.
QStringList& logged() {
    static QStringList lines;
    static const bool installed = [] {
        CrashHandlers::install([](const QString& line) { lines << line; });
        return true;
    }();
    (void)installed;
    return lines;
}

// Suspends the coroutine that awaits it until the test resumes it through resume, as a reply from the
// network would. (The awaiter may be copied into the frame, so the handle goes to a slot outside it.)
struct Suspension {
    std::coroutine_handle<>& resume;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { resume = waiting; }
    void await_resume() const noexcept {}
};

QCoro::Task<> failing(std::coroutine_handle<>* resume, std::function<void()> fail) {
    if (resume != nullptr) {
        co_await Suspension{*resume};
    }
    fail();
}

TEST(CrashHandlers, AnExceptionEscapingATaskNobodyAwaitsIsLoggedAsAPlatformError) {
    struct Case {
        const char* name;
        bool afterSuspension;
        std::function<void()> fail;
        const char* error;
    } cases[] = {
        {"at once", false, [] { throw AppException(QStringLiteral("échec immédiat")); }, "échec immédiat"},
        {"after a suspension", true, [] { throw std::runtime_error("échec après attente"); },
         "échec après attente"},
        {"of no standard type", true, [] { throw 42; }, "exception d'un type inconnu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged().clear();
        std::coroutine_handle<> resume;
        startDetached(failing(c.afterSuspension ? &resume : nullptr, c.fail));
        if (c.afterSuspension) {
            EXPECT_TRUE(logged().isEmpty()) << "nothing failed before the task resumed";
            ASSERT_TRUE(resume);
            resume.resume();
        }
        ASSERT_EQ(logged().size(), 1);
        const QString prefix =
            QStringLiteral("CRITICAL PLATFORM ERROR: ") + QString::fromUtf8(c.error) + "\nStack trace:\n";
        EXPECT_TRUE(logged().front().startsWith(prefix)) << logged().front().toStdString();
        EXPECT_GT(logged().front().size(), prefix.size()) << "the stack trace follows";
    }
}

TEST(CrashHandlers, ATaskNobodyAwaitsThatSucceedsLogsNothing) {
    logged().clear();
    std::coroutine_handle<> resume;
    bool finished = false;
    startDetached(failing(&resume, [&] { finished = true; }));
    ASSERT_TRUE(resume);
    resume.resume();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(logged().isEmpty());
}

// A second installation (a module started again in the same process) must not make a handler hand over
// to itself, which would loop until the stack runs out.
TEST(CrashHandlers, InstalledTwiceTheyStillLogEachErrorOnce) {
    logged();
    CrashHandlers::install([](const QString& line) { logged() << line; });
    logged().clear();
    qCritical("échec de rendu");
    ASSERT_EQ(logged().size(), 1);
    EXPECT_TRUE(logged().front().startsWith("CRITICAL QT ERROR: échec de rendu\nStack trace:\n"));
}

} // namespace QV_UNIT_ID
} // namespace
