#pragma once

#include "workspaces/widgets/workspace_glyph.h"

#include <QColor>
#include <QFrame>

class QLabel;

namespace quorvantis::workspaces {

// A tinted box with an icon and a text in colour: a note, a warning or an error on the workspace forms.
class WorkspaceNoteBox : public QFrame {
    Q_OBJECT

public:
    WorkspaceNoteBox(const QString& objectName, WorkspaceGlyph icon, const QString& text,
                     const QColor& colour, QWidget* parent = nullptr);

    void setText(const QString& text);

private:
    QLabel* m_text;
};

} // namespace quorvantis::workspaces
