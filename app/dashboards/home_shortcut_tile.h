#pragma once

#include "shell/sidebar/sidebar_glyph.h"
#include "widgets/tappable_card.h"

namespace quorvantis::dashboards {

// A shortcut of the narrow home: a white tile with its glyph in a round light badge, a bold title, a
// subtitle and a chevron; the whole tile is one button.
class HomeShortcutTile : public framework::TappableCard {
    Q_OBJECT

public:
    HomeShortcutTile(const QString& objectName, shell::SidebarGlyph glyph, const QString& title,
                     const QString& subtitle, Qt::LayoutDirection direction, QWidget* parent = nullptr);

protected:
    enum class Subtitle { wrapped, oneLine };
    HomeShortcutTile(const QString& objectName, shell::SidebarGlyph glyph, const QString& title,
                     const QString& subtitle, Qt::LayoutDirection direction, Subtitle lines, QWidget* parent);
};

} // namespace quorvantis::dashboards
