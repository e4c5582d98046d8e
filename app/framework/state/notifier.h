#pragma once

#include "state/notifier_base.h"

namespace quorvantis::framework::state {

// Holds the state of a screen or a service and the operations that change it. build gives the first
// state (and is called again when a watched provider changes).
template <typename T> class Notifier : public NotifierBase<T> {
public:
    using State = T;

protected:
    virtual T build() = 0;

private:
    template <typename N> friend class NotifierProvider;
};

} // namespace quorvantis::framework::state
