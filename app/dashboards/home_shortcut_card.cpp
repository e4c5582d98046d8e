/*
 * Adds no layout of its own: it calls the tile's protected constructor with Subtitle::oneLine,
 * where the tile's public constructor passes Subtitle::wrapped.
 */
#include "dashboards/home_shortcut_card.h"

namespace quorvantis::dashboards {

HomeShortcutCard::HomeShortcutCard(const QString& objectName, shell::SidebarGlyph glyph, const QString& title,
                                   const QString& subtitle, Qt::LayoutDirection direction, QWidget* parent)
    : HomeShortcutTile(objectName, glyph, title, subtitle, direction, Subtitle::oneLine, parent) {}

} // namespace quorvantis::dashboards

#include "moc_home_shortcut_card.cpp"
