#pragma once

#include <QCoroTask>
#include <exception>
#include <functional>

namespace quorvantis::framework {

// Receives every exception that escapes a task nobody awaits. The shell installs the crash handler's
// report at start; until one is installed such a failure is written as a critical message.
using DetachedTaskFailureHandler = std::function<void(std::exception_ptr error)>;
void setDetachedTaskFailureHandler(DetachedTaskFailureHandler handler);

// Lets a started task run on with nobody awaiting it (a button's action, a timer's refresh, a stream's
// side effect). A dropped QCoro task keeps its exception for an awaiter that never comes; a task started
// here hands it to the failure handler instead, whether it throws at once or after a suspension.
void startDetached(QCoro::Task<> task);

} // namespace quorvantis::framework
