#pragma once

#include "shell/sidebar/sidebar_glyph.h"

#include <QColor>
#include <QPixmap>

namespace quorvantis::dashboards {

// A glyph of the sidebar's set in colour on a transparent square of side pixels: the icons of the
// administrator dashboard.
QPixmap adminGlyphIcon(shell::SidebarGlyph glyph, QColor colour, int side);

} // namespace quorvantis::dashboards
