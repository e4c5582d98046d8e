#include "navigation/sheet_drag_handle.h"

#include "navigation/bottom_sheet.h"
#include "theme/palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quorvantis::framework {

SheetDragHandle::SheetDragHandle(const QString& objectName, const QString& accessibleName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setCursor(Qt::OpenHandCursor);
    setFixedHeight(20);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SheetDragHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->globalPosition().y();
        setCursor(Qt::ClosedHandCursor);
    }
}

void SheetDragHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressedAt || event->globalPosition().y() - *m_pressedAt < kCloseDistance) {
        return;
    }
    m_pressedAt.reset();
    BottomSheet::closeEnclosing(*this);
}

void SheetDragHandle::mouseReleaseEvent(QMouseEvent*) {
    m_pressedAt.reset();
    setCursor(Qt::OpenHandCursor);
}

void SheetDragHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath grip;
    grip.addRoundedRect(QRectF(width() / 2.0 - 20, height() / 2.0 - 2, 40, 4), 2, 2);
    painter.fillPath(grip, Palette::lightBorder);
}

} // namespace quorvantis::framework

#include "moc_sheet_drag_handle.cpp"
