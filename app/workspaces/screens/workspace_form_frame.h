#pragma once

#include "state/widget_ref.h"
#include "workspaces/screens/workspace_sidebar_slot.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
class PageAppBar;
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

// The frame of the workspace forms: from 1024 px the sidebar on the workspaces entry beside the
// content, below that a back bar with the page's title; the content is a scrolling column at most
// maxWidth wide with a margin of 24, 40 on a desktop.
class WorkspaceFormFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesktopMinimumWidth = 1024;

    WorkspaceFormFrame(framework::state::ProviderContainer& container, const QString& prefix, int maxWidth,
                       QWidget* parent = nullptr);

    // Where the page puts its content.
    QVBoxLayout* column() const { return m_column; }
    void setTitle(const QString& title);
    bool isDesktop() const { return width() >= kDesktopMinimumWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    const framework::Localisation& m_texts;
    QHBoxLayout* m_row;
    WorkspaceSidebarSlot m_sidebar;
    framework::PageAppBar* m_bar;
    QWidget* m_content;
    QVBoxLayout* m_column;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::workspaces
