#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace quorvantis::testing {

// processEvents leaves deferred deletions alone; the event loop runs them, and so does this.
template <typename T> bool deleted(const QPointer<T>& object) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return object.isNull();
}

} // namespace quorvantis::testing
