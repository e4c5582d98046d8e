#pragma once

#include "workspaces/models/workspace_role.h"

#include <QToolButton>
#include <functional>
#include <optional>

class QMenu;

namespace quorvantis::workspaces {

// A member's role as its badge with a drop-down arrow, opening the menu of admin, member and viewer. The
// menu is made on the first press: a list of hundreds of members opens few of them.
class WorkspaceRoleMenuButton : public QToolButton {
    Q_OBJECT

public:
    using OnRole = std::function<void(WorkspaceRole)>;

    static constexpr int kMaxWidth = 160;

    WorkspaceRoleMenuButton(WorkspaceRole role, OnRole onRole, QWidget* parent = nullptr);

    // The menu, made now if it was not yet: its entries call back with their role, the current one too.
    QMenu* roleMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const WorkspaceRole m_role;
    OnRole m_onRole;
    // The text is shaped once: a layout pass over hundreds of rows asks each button many times.
    mutable std::optional<QSize> m_sizeHint;
};

} // namespace quorvantis::workspaces
