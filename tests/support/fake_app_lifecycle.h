#pragma once

#include "lifecycle/app_lifecycle.h"

namespace quorvantis::testing {

// A lifecycle that the test moves: moveTo steps through the states between, report gives one state alone.
class FakeAppLifecycle : public framework::AppLifecycle {
public:
    using AppLifecycle::moveTo;
    using AppLifecycle::report;
};

} // namespace quorvantis::testing
