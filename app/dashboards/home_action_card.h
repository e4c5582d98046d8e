#pragma once

#include "widgets/tappable_card.h"

namespace quorvantis::dashboards {

// An action of the wide home: a white card with a dark round icon, a bold title followed by a small gold
// badge, a line of text and a grey forward arrow; the whole card is one button.
class HomeActionCard : public framework::TappableCard {
    Q_OBJECT

public:
    HomeActionCard(const QString& objectName, const QString& symbol, const QString& title,
                   const QString& badge, const QString& text, Qt::LayoutDirection direction,
                   QWidget* parent = nullptr);
};

} // namespace quorvantis::dashboards
