#pragma once

#include "workspaces/workspace_notifier.h"

#include <utility>

namespace quorvantis::testing {

// The workspace notifier with a state given in advance, and later states delivered by hand as the
// notifier's subscriptions would.
class PresetWorkspaces : public workspaces::WorkspaceNotifier {
public:
    explicit PresetWorkspaces(workspaces::WorkspaceState state)
        : m_state(std::move(state)) {}

    void deliver(workspaces::WorkspaceState state) {
        setState(framework::state::AsyncValue<workspaces::WorkspaceState>::data(std::move(state)));
    }

protected:
    QCoro::Task<workspaces::WorkspaceState> build() override { co_return m_state; }

private:
    workspaces::WorkspaceState m_state;
};

} // namespace quorvantis::testing
