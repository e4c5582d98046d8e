#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quorvantis::shell {

// The line icons of the desktop sidebar's entries.
enum class SidebarGlyph {
    cockpit,
    explorer,
    workspaces,
    blockchainVerifier,
    hashVerifier,
    billing,
    localVault,
    referral,
    helpSupport,
    adminDashboard,
};

// Draws glyph in colour inside box (a square). mirrored flips it left to right, for the icons that
// point along the reading direction in right-to-left languages.
void paintSidebarGlyph(QPainter& painter, SidebarGlyph glyph, const QRectF& box, QColor colour,
                       bool mirrored = false);

} // namespace quorvantis::shell
