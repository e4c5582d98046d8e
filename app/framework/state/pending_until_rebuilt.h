#pragma once

#include "state/ref.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>

namespace quorvantis::framework::state {

// Awaited by a future provider's build that cannot begin yet because a value it watches is still
// loading: the provider stays loading until that value changes and the build is replaced (or the provider
// is disposed). The waiting build then ends from the event loop, after its replacement has begun, so
// whatever it returns is dropped like any outcome of an earlier build.
class PendingUntilRebuilt {
public:
    explicit PendingUntilRebuilt(Ref& ref)
        : m_ref(ref) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> build) {
        m_ref.onDispose([build] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [build] { build.resume(); }, Qt::QueuedConnection);
        });
    }
    void await_resume() const noexcept {}

private:
    Ref& m_ref;
};

} // namespace quorvantis::framework::state
