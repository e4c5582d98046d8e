#pragma once

#include "widgets/tappable_card.h"

namespace quorvantis::dashboards {

// An action of the wide home: a white card with a round icon, a bold title followed by a small badge, a
// line of text and a forward arrow; the whole card is one button. The main action's icon is large and
// gold with a gold arrow; the others' dark with a grey arrow and a gold badge.
class HomeActionCard : public framework::TappableCard {
    Q_OBJECT

public:
    enum class Tone { dark, gold };

    HomeActionCard(const QString& objectName, const QString& symbol, const QString& title,
                   const QString& badge, const QString& text, Qt::LayoutDirection direction,
                   Tone tone = Tone::dark, QWidget* parent = nullptr);
};

} // namespace quorvantis::dashboards
