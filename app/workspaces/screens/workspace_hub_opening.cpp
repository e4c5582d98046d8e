/*
 * Turns a choice on the hub into a page on the navigator that holds the hub. All four ways of
 * opening end in push, and the two vault ones differ only in whether they wait for the workspace
 * selection first.
 */
#include "workspaces/screens/workspace_hub_opening.h"

#include "navigation/navigator.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "workspaces/screens/create_workspace_screen.h"
#include "workspaces/screens/join_workspace_screen.h"
#include "workspaces/screens/workspace_vault_page.h"
#include "workspaces/workspace_providers.h"

namespace quorvantis::workspaces {

WorkspaceHubOpening::WorkspaceHubOpening(framework::state::ProviderContainer& container, QWidget& page)
    : m_container(container)
    , m_page(page) {}

// Takes over the page: it goes to the navigator, or is deleted when the hub stands in none, so
// callers must not use it afterwards.
void WorkspaceHubOpening::push(QWidget* page) const {
    if (framework::Navigator* navigator = framework::Navigator::of(&m_page)) {
        navigator->push(page);
    } else {
        delete page;
    }
}

void WorkspaceHubOpening::openCreate() const {
    push(new CreateWorkspaceScreen(m_container));
}

void WorkspaceHubOpening::openJoin() const {
    push(new JoinWorkspaceScreen(m_container));
}

void WorkspaceHubOpening::openAtOnce(const QString& workspaceId) const {
    // The selection is started before the vault page is created, and its end is not awaited.
    framework::startDetached(m_container.notifier(workspaceProvider).selectWorkspace(workspaceId));
    push(m_container.read(workspaceVaultPageProvider)(workspaceId));
}

QCoro::Task<> WorkspaceHubOpening::openAfterSelection(QString workspaceId) const {
    // The guard is taken before the wait, since the hub may be gone when the coroutine resumes;
    // the id is a by-value parameter so that it survives the suspension.
    const framework::MountedGuard guard(&m_page);
    co_await m_container.notifier(workspaceProvider).selectWorkspace(workspaceId);
    if (guard.mounted()) {
        push(m_container.read(workspaceVaultPageProvider)(workspaceId));
    }
}

} // namespace quorvantis::workspaces
