#pragma once

#include "state/widget_ref.h"
#include "workspaces/screens/workspace_sidebar_slot.h"

#include <QWidget>

class QHBoxLayout;
class QStackedWidget;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

class WorkspaceHubOpening;

// The wide hub: while the signed-in user is read a gold indicator, on failure nothing; then the sidebar
// on the workspaces entry beside the header with its create and join buttons and the list, whose card
// opens the vault at once.
class WorkspaceHubDesktopLayout : public QWidget {
    Q_OBJECT

public:
    WorkspaceHubDesktopLayout(framework::state::ProviderContainer& container,
                              const WorkspaceHubOpening& opening, QWidget* parent = nullptr);

private:
    QWidget* buildPage(framework::state::ProviderContainer& container, const WorkspaceHubOpening& opening);

    const framework::Localisation& m_texts;
    QStackedWidget* m_states;
    QWidget* m_loading;
    QWidget* m_failed;
    QWidget* m_page;
    QHBoxLayout* m_row = nullptr;
    std::unique_ptr<WorkspaceSidebarSlot> m_sidebar;
    // Last: its subscriptions end before the widgets they update.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::workspaces
