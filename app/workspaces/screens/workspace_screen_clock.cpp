/*
 * Provides a function instead of a fixed time, so each call reads the clock anew even though the
 * provider itself is kept alive.
 */
#include "workspaces/screens/workspace_screen_clock.h"

namespace quorvantis::workspaces {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<WorkspaceScreenClock> workspaceScreenClockProvider(
    "workspaceScreenClockProvider",
    [](Ref&) -> WorkspaceScreenClock { return QDateTime::currentDateTimeUtc; }, Lifetime::keepAlive);

} // namespace quorvantis::workspaces
