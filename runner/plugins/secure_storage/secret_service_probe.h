#pragma once

#include <QString>
#include <functional>

namespace quorvantis::runner {

// Asks the desktop's Secret Service on the session bus whether its default collection is there and
// unlocked. The keychain library cannot tell these cases apart: a locked collection reads as a missing
// entry and deletes "succeed" without removing anything, and an absent service is a generic error.
class SecretServiceProbe {
public:
    enum class State {
        open,                // the default collection is unlocked
        locked,              // the default collection exists but is locked
        noDefaultCollection, // the service runs but has no default collection to keep entries in
        unavailable,         // no Secret Service answers on the session bus
    };

    // Calls done on the calling thread once the service answered (or is known to be absent). Never
    // starts the service: a store call made just before would have started it if it can be started.
    static void query(std::function<void(State)> done);

    // What the user is told of a state other than open.
    static QString describe(State state);
};

} // namespace quorvantis::runner
