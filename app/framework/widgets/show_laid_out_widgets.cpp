/*
 * Walks the layout's direct items and shows their widgets at once.
 */
#include "widgets/show_laid_out_widgets.h"

#include <QLayout>
#include <QWidget>

namespace quorvantis::framework {

void showLaidOutWidgets(QLayout& layout) {
    for (int index = 0; index < layout.count(); ++index) {
        QWidget* widget = layout.itemAt(index)->widget();
        // Spacers and nested layouts have no widget. The attribute tells an explicit hide() from a
        // widget merely not shown yet.
        if (widget != nullptr &&
            !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
            widget->show();
        }
    }
}

} // namespace quorvantis::framework
