#pragma once

#include "wait_until.h"

#include <QCoroTask>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace quorvantis::testing {

// Runs the event loop until task finishes and gives its result, or rethrows its exception here, so
// EXPECT_THROW and plain assertions work on coroutines.
template <typename T> T awaitTask(QCoro::Task<T> task, int timeoutMs = 120000) {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;
    Stored result{};
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
            } else {
                result.emplace(co_await std::move(task));
            }
        } catch (...) {
            // Carried out of the coroutine and rethrown below.
            error = std::current_exception();
        }
        done = true;
    };
    auto started = runner();
    if (!waitUntil([&] { return done; }, timeoutMs)) {
        throw std::runtime_error("task did not finish in time");
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

} // namespace quorvantis::testing
