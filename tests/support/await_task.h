#pragma once

#include "wait_until.h"

#include <QCoroTask>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace quorvantis::testing {

// Runs the event loop until the task completes; returns its result or rethrows its exception here.
template <typename T> T awaitTask(QCoro::Task<T> task, int timeoutMs = 20000) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            // Carried out of the coroutine and rethrown on the caller's stack.
            error = std::current_exception();
        }
        done = true;
    };
    auto started = runner();
    if (!waitUntil([&] { return done; }, timeoutMs)) {
        throw std::runtime_error("task did not complete in time");
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}

} // namespace quorvantis::testing
