#pragma once

namespace quorvantis::framework::state {

class ElementBase;

// Shared by an element and everything that may outlive it (refs, sinks, subscriptions, pending
// completions); the element clears it when it is disposed.
struct ElementHandle {
    ElementBase* element = nullptr;
};

} // namespace quorvantis::framework::state
