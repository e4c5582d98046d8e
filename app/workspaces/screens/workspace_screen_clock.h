#pragma once

#include "state/provider.h"

#include <QDateTime>
#include <functional>

namespace quorvantis::workspaces {

// The time the workspace screens reckon invite lifetimes from.
using WorkspaceScreenClock = std::function<QDateTime()>;

// The system's clock in UTC; tests give their own.
extern const framework::state::Provider<WorkspaceScreenClock> workspaceScreenClockProvider;

} // namespace quorvantis::workspaces
