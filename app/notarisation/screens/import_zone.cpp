/*
 * Draws a clickable box whose look follows one number, the highlight, which runs from 0 to 1.
 * Pointer entry and exit go through setHovered, which animates that number; each step calls
 * setHighlight, which renders the icon anew and schedules paintEvent for the border and
 * background. Without the hover effect the constructor sets the highlight to 1 and hovering
 * changes nothing.
 */
#include "notarisation/screens/import_zone.h"

#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

using framework::Palette;

constexpr int kIconSize = 40;

// Blends each channel linearly, alpha included: from 0.2 to 0.6 at a share of 0.5 gives 0.4. The
// share is not clamped, so callers keep it between 0 and 1.
QColor mix(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * share));
}

// A sheet with an upward arrow.
QPixmap uploadIcon(const QColor& colour) {
    QPixmap pixmap = framework::iconCanvas(kIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath cloud;
    cloud.moveTo(12, 29);
    cloud.cubicTo(5, 29, 5, 19, 12, 19);
    cloud.cubicTo(12, 11, 24, 9, 27, 16);
    cloud.cubicTo(35, 15, 37, 29, 28, 29);
    painter.drawPath(cloud);
    // The outline above is left open at the bottom, from x 12 to x 28, and the arrow's stem passes
    // through that gap at x 20.
    painter.drawLine(QPointF(20, 34), QPointF(20, 21));
    painter.drawPolyline(QPolygonF({QPointF(15.5, 25.5), QPointF(20, 21), QPointF(24.5, 25.5)}));
    return pixmap;
}

} // namespace

ImportZone::ImportZone(const QString& objectName, bool hoverEffect, QWidget* parent)
    : QWidget(parent)
    , m_hoverEffect(hoverEffect)
    , m_icon(new QLabel())
    , m_first(new framework::PlainLabel())
    , m_second(new framework::PlainLabel())
    , m_animation(new QPropertyAnimation(this, "highlight", this)) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setAcceptDrops(false);
    setAttribute(Qt::WA_Hover);
    m_animation->setDuration(hoverAnimationMs);
    m_icon->setAlignment(Qt::AlignCenter);
    m_first->setObjectName(objectName + QStringLiteral("Title"));
    m_first->setFont(framework::TextStyles::label());
    m_first->setAlignment(Qt::AlignCenter);
    m_first->setWordWrap(true);
    m_first->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    m_second->setObjectName(objectName + QStringLiteral("Subtitle"));
    m_second->setFont(framework::TextStyles::caption());
    m_second->setAlignment(Qt::AlignCenter);
    m_second->setWordWrap(true);
    m_second->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(8);
    column->addWidget(m_icon);
    column->addWidget(m_first);
    column->addWidget(m_second);
    // Also draws the icon for the first time. Without the effect the full highlight makes the icon
    // gold, while paintEvent ignores the value.
    setHighlight(hoverEffect ? 0.0 : 1.0);
}

void ImportZone::setLines(const QString& first, const QString& second) {
    m_first->setText(first);
    m_second->setText(second);
    // A hidden label takes no room in the column, so an empty second line leaves no gap.
    m_second->setVisible(!second.isEmpty());
}

void ImportZone::setHighlight(double highlight) {
    m_highlight = highlight;
    m_icon->setPixmap(uploadIcon(mix(Palette::mutedText, Palette::gold, m_highlight)));
    update();
}

void ImportZone::setHovered(bool hovered) {
    // Without the effect this returns before m_hovered changes, so hovered() stays false and
    // hoveredChanged is not emitted.
    if (!m_hoverEffect || hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    m_animation->stop();
    // Starts from the value now shown: a pointer that leaves at 0.4 fades from 0.4 to 0 without a
    // jump, still over the full duration.
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
    emit hoveredChanged(hovered);
}

void ImportZone::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void ImportZone::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ImportZone::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position test lets a user cancel by dragging out.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_inert) {
        emit clicked();
    }
}

void ImportZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mobile zone keeps its gold icon on white and never changes.
    const double share = m_hoverEffect ? m_highlight : 0.0;
    const QColor tint = mix(Palette::white, Palette::gold, 0.08);
    const double border = 1.0 + share;
    // A pen is centred on its path, so the box is drawn in by half the border. At full highlight
    // the border is 2 and the inset 1, which keeps the whole stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(mix(Palette::lightBorder, Palette::gold, share), border));
    painter.setBrush(mix(Palette::white, tint, share));
    painter.drawRoundedRect(box, 16, 16);
}

} // namespace quorvantis::notarisation

#include "moc_import_zone.cpp"
