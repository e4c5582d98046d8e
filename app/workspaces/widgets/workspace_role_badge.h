#pragma once

#include "workspaces/models/workspace_role.h"

#include <QColor>
#include <QLabel>
#include <QString>

class QPainter;

namespace quorvantis::workspaces {

// A role's fixed upper-case name in the role's colour on a pale ground of that colour.
class WorkspaceRoleBadge : public QLabel {
    Q_OBJECT

public:
    explicit WorkspaceRoleBadge(WorkspaceRole role, QWidget* parent = nullptr);

    // Not localised: the same four words in every language.
    static QString badgeText(WorkspaceRole role);
    static QColor roleColour(WorkspaceRole role);
    // The rounded pale ground of a badge in colour, as the role menu draws it too.
    static void paintGround(QPainter& painter, const QRect& area, const QColor& colour);

protected:
    // Drawn rather than styled: a list shows hundreds of badges, and a style sheet each is parsed and
    // polished one by one before the first frame.
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvantis::workspaces
