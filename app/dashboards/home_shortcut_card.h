#pragma once

#include "dashboards/home_shortcut_tile.h"

namespace quorvantis::dashboards {

// A shortcut of the wide home: the narrow home's tile with its subtitle on one line, cut with an ellipsis.
class HomeShortcutCard : public HomeShortcutTile {
    Q_OBJECT

public:
    HomeShortcutCard(const QString& objectName, shell::SidebarGlyph glyph, const QString& title,
                     const QString& subtitle, Qt::LayoutDirection direction, QWidget* parent = nullptr);
};

} // namespace quorvantis::dashboards
