#pragma once

#include "workspaces/widgets/workspace_glyph.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

namespace quorvantis::workspaces {

// A white panel with a thin grey border, rounded corners and a faint shadow: a header row of the icon
// and the bold title, each in its colour, and the body under it.
class WorkspaceSectionCard : public QFrame {
    Q_OBJECT

public:
    WorkspaceSectionCard(const QString& objectName, const QString& title, WorkspaceGlyph icon,
                         const QColor& iconColour, const QColor& titleColour, QWidget* body,
                         Qt::Alignment bodyAlignment = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);

protected:
    // Drawn rather than styled: a shadow effect renders the whole card into a pixmap on every paint,
    // which for a card as tall as thousands of audit rows is hundreds of megabytes.
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
};

} // namespace quorvantis::workspaces
