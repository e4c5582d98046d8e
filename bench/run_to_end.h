#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <optional>
#include <type_traits>

// Drives the event loop until the task ends and gives its value; a benchmark has no other loop to await in.
template <typename T> T runToEnd(QCoro::Task<T> task) {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> result;
    auto runner = [&]() -> QCoro::Task<> {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.emplace(true);
        } else {
            result.emplace(co_await std::move(task));
        }
    };
    auto started = runner();
    while (!result) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}
