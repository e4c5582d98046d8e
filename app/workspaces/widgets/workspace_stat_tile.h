#pragma once

#include "workspaces/widgets/workspace_glyph.h"

#include <QString>
#include <QWidget>

namespace quorvantis::framework {
class AdaptiveSizing;
}

namespace quorvantis::workspaces {

// A column of a gold icon, the value in bold white and the label in grey, for a dark band. Compact (the
// desktop) keeps fixed sizes; otherwise they follow the frame.
class WorkspaceStatTile : public QWidget {
    Q_OBJECT

public:
    WorkspaceStatTile(const QString& objectName, const QString& value, const QString& label,
                      WorkspaceGlyph icon, bool compact, const framework::AdaptiveSizing& sizing,
                      QWidget* parent = nullptr);
};

} // namespace quorvantis::workspaces
