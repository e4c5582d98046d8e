#pragma once

#include "web_capture/models/web_constat.h"
#include "widgets/tappable_card.h"

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// One capture in the hub's list: its status icon, title, status badge, local date, page count and, when
// anchored, the start of its txid. Tapping it emits tapped().
class WebConstatHubCard : public framework::TappableCard {
    Q_OBJECT

public:
    WebConstatHubCard(const framework::Localisation& localisation, const WebConstat& constat, int index,
                      QWidget* parent = nullptr);
};

} // namespace quorvantis::web_capture
