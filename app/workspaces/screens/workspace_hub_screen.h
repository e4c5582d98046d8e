#pragma once

#include "workspaces/screens/workspace_hub_opening.h"

#include <QWidget>
#include <memory>

class QResizeEvent;

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::workspaces {

class WorkspaceHubDesktopLayout;

// The entry of the workspaces: the user's workspaces with their counts, and the ways to create one, join
// one or open one. From 1024 px wide it shows the desktop layout, below that its own list with an app
// bar whose back leads home when nothing lies under it.
class WorkspaceHubScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesktopMinimumWidth = 1024;

    explicit WorkspaceHubScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);
    ~WorkspaceHubScreen() override;

    bool showsDesktop() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildMobile();
    void goBack();
    void place();

    framework::state::ProviderContainer& m_container;
    WorkspaceHubOpening m_opening;
    WorkspaceHubDesktopLayout* m_desktop;
    QWidget* m_mobile;
};

} // namespace quorvantis::workspaces
