#pragma once

#include "shell/sidebar/sidebar_entry.h"

#include <QString>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {

class DesktopSidebar;

// Stands for a part of the system that this version does not have: it names the part and says so. A
// destination of the sidebar hosts the sidebar at its index on a wide window and offers the cockpit on
// a narrow one; a page opened on top (referral, help) offers the way back.
class PlaceholderScreen : public QWidget {
    Q_OBJECT

public:
    // userEmail and isAdmin are the sidebar's.
    PlaceholderScreen(const framework::Localisation& localisation, const SidebarEntry& entry,
                      const QString& userEmail = {}, bool isAdmin = false, QWidget* parent = nullptr);

    const SidebarEntry& entry() const { return m_entry; }
    // The sidebar of a destination's wide layout; null for a page opened on top.
    DesktopSidebar* sidebar() const { return m_sidebar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Way { none, back, cockpit };
    QWidget* notice(Way way);

    const SidebarEntry& m_entry;
    const framework::Localisation& m_localisation;
    DesktopSidebar* m_sidebar = nullptr;
};

} // namespace quorvantis::shell
