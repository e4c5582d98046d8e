#pragma once

#include <QString>

class QHBoxLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {
class DesktopSidebar;
}

namespace quorvantis::workspaces {

// The sidebar at the leading end of a workspace page's row, on the workspaces entry, for the signed-in
// e-mail; rebuilt only when the e-mail changes.
class WorkspaceSidebarSlot {
public:
    WorkspaceSidebarSlot(const framework::Localisation& texts, QHBoxLayout& row);

    void showUser(const QString& email);
    void setVisible(bool visible);

private:
    const framework::Localisation& m_texts;
    QHBoxLayout& m_row;
    shell::DesktopSidebar* m_sidebar = nullptr;
    bool m_visible = true;
};

} // namespace quorvantis::workspaces
