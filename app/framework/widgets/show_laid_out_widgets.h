#pragma once

class QLayout;

namespace quorvantis::framework {

// Shows the widgets of layout now. A layout shows the widgets added to it only on the next turn of the
// event loop; a column rebuilt in place would be empty until then, its scroll range would collapse and
// the reader's position would be lost. Widgets hidden on purpose stay hidden.
void showLaidOutWidgets(QLayout& layout);

} // namespace quorvantis::framework
