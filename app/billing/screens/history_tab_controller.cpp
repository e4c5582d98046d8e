/*
 * Switches the selected tab, storing the index before the signal so that listeners read the new
 * one.
 */
#include "billing/screens/history_tab_controller.h"

namespace quorvantis::billing {

void HistoryTabController::setIndex(int index) {
    if (index < 0 || index >= tabCount || index == m_index) {
        return;
    }
    m_index = index;
    emit indexChanged(index);
}

} // namespace quorvantis::billing

#include "moc_history_tab_controller.cpp"
