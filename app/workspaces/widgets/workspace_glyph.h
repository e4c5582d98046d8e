#pragma once

#include <QColor>
#include <QPixmap>

class QLabel;

namespace quorvantis::workspaces {

// The small drawn icons of the workspace screens.
enum class WorkspaceGlyph { key, people, journal, warning, copy, revoke, folder, proof, add, join, refresh };

// The glyph in colour on a transparent square of side logical pixels.
QPixmap workspaceGlyph(WorkspaceGlyph glyph, const QColor& colour, int side = 20);
// The glyph large in a round badge tinted with its colour, at the head of a form or a result.
QLabel* workspaceRoundBadge(const QString& objectName, WorkspaceGlyph glyph, const QColor& colour);

} // namespace quorvantis::workspaces
