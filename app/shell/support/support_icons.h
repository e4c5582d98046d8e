#pragma once

#include <QIcon>

namespace quorvantis::shell {

// The star of a rating, filled (chosen) or outlined.
QIcon ratingStarIcon(bool filled);
// The paper plane of the send button, in the button's text colour.
QIcon sendIcon();

} // namespace quorvantis::shell
