#pragma once

#include <QColor>
#include <QPixmap>

namespace quorvantis::workspaces {

// The small drawn icons of the workspace screens.
enum class WorkspaceGlyph { key, people, journal, warning, copy, revoke, folder, proof, add, join, refresh };

// The glyph in colour on a transparent square of side logical pixels.
QPixmap workspaceGlyph(WorkspaceGlyph glyph, const QColor& colour, int side = 20);

} // namespace quorvantis::workspaces
