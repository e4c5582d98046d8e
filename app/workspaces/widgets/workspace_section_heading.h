#pragma once

#include "workspaces/widgets/workspace_glyph.h"

#include <QString>
#include <QWidget>

namespace quorvantis::workspaces {

// A gold icon beside a semi-bold title with a small grey subtitle under it: one part of a form.
class WorkspaceSectionHeading : public QWidget {
    Q_OBJECT

public:
    WorkspaceSectionHeading(const QString& objectName, WorkspaceGlyph icon, const QString& title,
                            const QString& subtitle, QWidget* parent = nullptr);
};

} // namespace quorvantis::workspaces
