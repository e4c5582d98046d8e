#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <optional>

// Drives the event loop until the task ends and gives its value; a benchmark has no other loop to await in.
template <typename T> T runToEnd(QCoro::Task<T> task) {
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> {
        result.emplace(co_await std::move(task));
    };
    auto started = runner();
    while (!result) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return std::move(*result);
}
