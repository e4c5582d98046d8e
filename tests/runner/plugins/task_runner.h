#pragma once

#include "../../support/wait_until.h"

#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <type_traits>

namespace quorvantis::testing {

// Runs a task on the event loop until it ends; its value, or its exception rethrown here.
template <typename T> T runTask(QCoro::Task<T> task, int timeoutMs = 20000) {
    struct State {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    [](QCoro::Task<T> inner, std::shared_ptr<State> s) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
            } else {
                s->value = co_await std::move(inner);
            }
        } catch (...) {
            // Handed to the test thread below, which rethrows it.
            s->error = std::current_exception();
        }
        s->done = true;
    }(std::move(task), state);
    if (!waitUntil([&] { return state->done; }, timeoutMs)) {
        throw std::runtime_error("the task did not end in time");
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*state->value);
    }
}

} // namespace quorvantis::testing
