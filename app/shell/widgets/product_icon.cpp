/*
 * Paints a filled shield with a white check mark over it, both in unit coordinates that paintEvent
 * stretches to the widget's fixed size.
 */
#include "shell/widgets/product_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvantis::shell {

namespace {

// The shield's outline on a unit square: flat top with rounded shoulders, sides curving to a point.
QPainterPath shieldPath() {
    // Runs clockwise from the top centre. The left half mirrors the right with x replaced by 1 - x
    // (0.64 and 0.36), so a change to one side needs its counterpart.
    QPainterPath path;
    path.moveTo(0.5, 0.06);
    path.cubicTo(0.64, 0.14, 0.78, 0.17, 0.9, 0.17);
    path.lineTo(0.9, 0.46);
    path.cubicTo(0.9, 0.7, 0.72, 0.86, 0.5, 0.95);
    path.cubicTo(0.28, 0.86, 0.1, 0.7, 0.1, 0.46);
    path.lineTo(0.1, 0.17);
    path.cubicTo(0.22, 0.17, 0.36, 0.14, 0.5, 0.06);
    path.closeSubpath();
    return path;
}

} // namespace

ProductIcon::ProductIcon(int size, QColor colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour) {
    setObjectName(QStringLiteral("productIcon"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProductIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(width(), height());
    painter.fillPath(shieldPath(), m_colour);

    // The pen's width is scaled too: 0.075 is 3 pixels on a 40-pixel icon.
    QPen check(Qt::white, 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(check);
    painter.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(0.32, 0.5);
    mark.lineTo(0.45, 0.63);
    mark.lineTo(0.69, 0.38);
    painter.drawPath(mark);
}

} // namespace quorvantis::shell

#include "moc_product_icon.cpp"
