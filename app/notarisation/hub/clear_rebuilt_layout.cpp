/*
 * Takes a layout's items off the front until none is left, deleting the items now and their
 * widgets later.
 */
#include "notarisation/hub/clear_rebuilt_layout.h"

#include <QLayout>
#include <QWidget>

namespace quorvantis::notarisation {

void clearRebuiltLayout(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller; deleting a widget's item does not delete the
        // widget.
        delete item;
    }
}

} // namespace quorvantis::notarisation
