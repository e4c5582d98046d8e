/*
 * Keeps at most one sidebar at the front of a row owned by someone else. A new e-mail replaces the
 * widget, and the wanted visibility is remembered apart from it, so it survives a replacement.
 */
#include "workspaces/screens/workspace_sidebar_slot.h"

#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_entry.h"

#include <QHBoxLayout>

namespace quorvantis::workspaces {

WorkspaceSidebarSlot::WorkspaceSidebarSlot(const framework::Localisation& texts, QHBoxLayout& row)
    : m_texts(texts)
    , m_row(row) {}

void WorkspaceSidebarSlot::showUser(const QString& email) {
    if (m_sidebar != nullptr) {
        if (m_sidebar->userEmail() == email) {
            return;
        }
        // The old sidebar goes before the new one is made, so the row does not hold two.
        m_row.removeWidget(m_sidebar);
        delete m_sidebar;
    }
    m_sidebar = new shell::DesktopSidebar(m_texts, shell::SidebarEntry::workspaceHub, email,
                                          shell::DesktopSidebar::isAdministrator(email));
    // Applies a setVisible that came before the first user or before this rebuild.
    m_sidebar->setVisible(m_visible);
    m_row.insertWidget(0, m_sidebar);
}

void WorkspaceSidebarSlot::setVisible(bool visible) {
    m_visible = visible;
    if (m_sidebar != nullptr) {
        m_sidebar->setVisible(visible);
    }
}

} // namespace quorvantis::workspaces
