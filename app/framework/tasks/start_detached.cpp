#include "tasks/start_detached.h"

#include <QtGlobal>
#include <utility>

namespace quorvantis::framework {

namespace {

DetachedTaskFailureHandler& failureHandler() {
    static DetachedTaskFailureHandler handler;
    return handler;
}

void reportFailure(std::exception_ptr error) {
    if (failureHandler()) {
        failureHandler()(std::move(error));
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        qCritical("A task nobody awaited failed: %s", caught.what());
    } catch (...) {
        qCritical("A task nobody awaited failed with an exception of an unknown type");
    }
}

QCoro::Task<> awaitAndReport(QCoro::Task<> task) {
    try {
        co_await task;
    } catch (...) {
        // Nobody else will see it: the task's awaiter is this frame.
        reportFailure(std::current_exception());
    }
}

} // namespace

void setDetachedTaskFailureHandler(DetachedTaskFailureHandler handler) {
    failureHandler() = std::move(handler);
}

void startDetached(QCoro::Task<> task) {
    // The frame of awaitAndReport outlives its dropped task object and ends with the awaited task.
    awaitAndReport(std::move(task));
}

} // namespace quorvantis::framework
