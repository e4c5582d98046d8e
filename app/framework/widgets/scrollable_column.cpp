/*
 * Puts the column into a new scroll area, which takes ownership of it; the area itself has no
 * parent yet, so the caller must give it one.
 */
#include "widgets/scrollable_column.h"

#include <QScrollArea>

namespace quorvantis::framework {

QScrollArea* scrollableColumn(const QString& objectName, QWidget* column, int maxWidth) {
    column->setMaximumWidth(maxWidth);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width until it reaches maxWidth; from there the alignment
    // centres it.
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(column);
    // After setWidget, which turns the filling on.
    column->setAutoFillBackground(false);
    return scroll;
}

} // namespace quorvantis::framework
