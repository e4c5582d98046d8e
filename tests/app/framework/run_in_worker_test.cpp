/*
 * Checks that work handed to runInWorker runs on another thread and that its result or exception
 * comes back to the awaiting coroutine. A small helper starts a coroutine from plain test code and
 * waits until it has finished. The last test covers how an AppException's message is prepared for
 * display.
 */
#include "../../support/wait_until.h"
#include "errors/app_exception.h"
#include "tasks/run_in_worker.h"

#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using quorvantis::framework::AppException;
using quorvantis::framework::runInWorker;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

template <typename T> std::optional<T> await(QCoro::Task<T> task) {
    std::optional<T> result;
    bool done = false;
    // The lambda holds the references the coroutine uses, so it must outlive it and is a named
    // variable, not a temporary. An exception from the task would skip `done = true`, so the
    // rethrow test catches inside its own coroutine.
    auto runner = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
        done = true;
    };
    auto started = runner();
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return result;
}

TEST(RunInWorker, RunsOffTheCallingThreadAndBringsTheResultBack) {
    QThread* caller = QThread::currentThread();
    const auto result = await(runInWorker(
        [caller](int a, int b) {
            EXPECT_NE(QThread::currentThread(), caller);
            return a + b;
        },
        2, 3));
    EXPECT_EQ(result, 5);
}

TEST(RunInWorker, WorksOnCopiesOfItsArguments) {
    std::vector<int> original{1, 2, 3};
    const auto result = await(runInWorker(
        [](std::vector<int> values) {
            values.push_back(4);
            return values.size();
        },
        original));
    // The worker's vector grows to four elements while the caller's keeps three, so the push_back
    // can't have reached the original.
    EXPECT_EQ(result, 4u);
    EXPECT_EQ(original.size(), 3u);
}

TEST(RunInWorker, RethrowsTheWorkersExceptionOnTheCallingThread) {
    std::optional<QString> message;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            // The return type is written out because a body that merely throws would otherwise be
            // deduced as void.
            co_await runInWorker([]() -> int { throw AppException("Mot de passe incorrect."); });
        } catch (const AppException& error) {
            message = error.message();
        }
        done = true;
    };
    auto started = runner();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(message, "Mot de passe incorrect.");
}

TEST(AppException, DisplayMessageDropsTheLeadingExceptionWord) {
    EXPECT_EQ(quorvantis::framework::displayMessage(AppException("Exception: Échec.")), "Échec.");
    // The word is dropped at the very start of the message and nowhere else.
    EXPECT_EQ(quorvantis::framework::displayMessage(AppException("Échec. Exception: x")),
              "Échec. Exception: x");
}

} // namespace QV_UNIT_ID
} // namespace
