#pragma once

class QLayout;

namespace quorvantis::notarisation {

// Empties a layout that is about to be filled again. Its widgets are hidden at once and deleted from the
// event loop, since the tap that asked for the rebuild may come from one of them.
void clearRebuiltLayout(QLayout& layout);

} // namespace quorvantis::notarisation
