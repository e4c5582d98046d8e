/*
 * Paints a small grip and turns a downward drag with the left button into a request to close the
 * enclosing sheet. The press position is held only while a drag is under way, and its absence
 * makes moves do nothing.
 */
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
    m_gripColour = Palette::lightBorder;
}

void SheetDragHandle::setGrip(qreal width, QColor colour) {
    m_gripWidth = width;
    m_gripColour = colour;
    update();
}

void SheetDragHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->globalPosition().y();
        setCursor(Qt::ClosedHandCursor);
    }
}

void SheetDragHandle::mouseMoveEvent(QMouseEvent* event) {
    // Upward moves give a negative distance and never close. Pressed at y 300, the grip closes the
    // sheet once the pointer reaches 348.
    if (!m_pressedAt || event->globalPosition().y() - *m_pressedAt < kCloseDistance) {
        return;
    }
    // Cleared first, so later moves of the same drag do not ask again.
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
    // In a handle 100 wide and 20 high, a 40 pixel grip spans x 30 to 70 and y 8 to 12.
    grip.addRoundedRect(QRectF(width() / 2.0 - m_gripWidth / 2, height() / 2.0 - 2, m_gripWidth, 4), 2, 2);
    painter.fillPath(grip, m_gripColour);
}

} // namespace quorvantis::framework

#include "moc_sheet_drag_handle.cpp"
