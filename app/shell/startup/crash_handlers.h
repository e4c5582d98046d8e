#pragma once

#include <QString>
#include <functional>

namespace quorvantis::shell {

// The two last-resort handlers of the module: Qt's critical and fatal messages (errors raised while
// building, laying out, painting or handling input) and exceptions nobody caught, thrown or escaping a
// detached task. Both only log, then hand over to whatever reporting was there before.
class CrashHandlers {
public:
    using Log = std::function<void(const QString&)>;

    static void install(Log log);
};

} // namespace quorvantis::shell
