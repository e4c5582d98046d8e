#pragma once

#include "workspaces/widgets/workspace_glyph.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace quorvantis::framework {
class AdaptiveSizing;
}

namespace quorvantis::workspaces {

// A small icon and a text side by side, both in colour, sized for the frame.
class WorkspaceCountChip : public QWidget {
    Q_OBJECT

public:
    WorkspaceCountChip(const QString& objectName, WorkspaceGlyph icon, const QString& text,
                       const QColor& colour, const framework::AdaptiveSizing& sizing,
                       QWidget* parent = nullptr);
};

} // namespace quorvantis::workspaces
