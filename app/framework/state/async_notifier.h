#pragma once

#include "state/async_value.h"
#include "state/notifier_base.h"

#include <QCoroTask>

namespace quorvantis::framework::state {

// A notifier whose first state comes from an asynchronous build; its state is an AsyncValue.
template <typename T> class AsyncNotifier : public NotifierBase<AsyncValue<T>> {
public:
    using State = T;

protected:
    virtual QCoro::Task<T> build() = 0;

private:
    template <typename N> friend class NotifierProvider;
};

} // namespace quorvantis::framework::state
