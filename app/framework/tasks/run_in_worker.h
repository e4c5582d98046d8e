#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvantis::framework {

// Runs fn on a worker thread with copies of args and brings the result (or the exception) back to the
// awaiting thread. Nothing is shared: arguments are moved into the job, the result is moved out of it.
template <typename Fn, typename... Args>
auto runInWorker(Fn fn, Args... args) -> QCoro::Task<std::invoke_result_t<Fn, Args...>> {
    using Result = std::invoke_result_t<Fn, Args...>;
    struct Outcome {
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
        std::exception_ptr error;
    };
    auto job = [fn = std::move(fn), ... args = std::move(args)]() mutable {
        Outcome outcome;
        try {
            if constexpr (std::is_void_v<Result>) {
                std::invoke(fn, std::move(args)...);
                outcome.value = true;
            } else {
                outcome.value.emplace(std::invoke(fn, std::move(args)...));
            }
        } catch (...) {
            // Carried to the awaiting thread and rethrown there.
            outcome.error = std::current_exception();
        }
        return outcome;
    };
    Outcome outcome = co_await QtConcurrent::run(std::move(job));
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if constexpr (!std::is_void_v<Result>) {
        co_return std::move(*outcome.value);
    }
}

} // namespace quorvantis::framework
