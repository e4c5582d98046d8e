#pragma once

#include "workspaces/models/workspace_role.h"

#include <QColor>
#include <QLabel>
#include <QString>

namespace quorvantis::workspaces {

// A role's fixed upper-case name in the role's colour on a pale ground of that colour.
class WorkspaceRoleBadge : public QLabel {
    Q_OBJECT

public:
    explicit WorkspaceRoleBadge(WorkspaceRole role, QWidget* parent = nullptr);

    // Not localised: the same four words in every language.
    static QString badgeText(WorkspaceRole role);
    static QColor roleColour(WorkspaceRole role);
};

} // namespace quorvantis::workspaces
