/*
 * Lays out a row of back button, heading and whatever addTrailing() appends after them. The back
 * arrow is painted in code, mirrored for right-to-left layouts, and a click on it pops the
 * navigator found from this bar.
 */
#include "widgets/page_app_bar.h"

#include "navigation/navigator.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace quorvantis::framework {

namespace {
constexpr int kBackIconSide = 24;
} // namespace

PageAppBar::PageAppBar(const QString& prefix, const QString& title, const QString& backLabel, QWidget* parent)
    : QWidget(parent)
    , m_back(new QToolButton())
    , m_row(new QHBoxLayout(this)) {
    setObjectName(prefix + QStringLiteral("AppBar"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    m_row->setContentsMargins(8, 8, 16, 8);
    m_row->setSpacing(8);

    m_back->setObjectName(prefix + QStringLiteral("Back"));
    // Screens are built anew when the language changes, so the direction at construction holds.
    m_back->setIcon(backIcon(QGuiApplication::layoutDirection()));
    m_back->setIconSize(QSize(kBackIconSide, kBackIconSide));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setToolTip(backLabel);
    m_back->setAccessibleName(backLabel);
    // The navigator is looked up at the click, not at construction, when the bar may not be in its
    // page yet. With none found the click does nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (auto* navigator = Navigator::of(this)) {
            navigator->pop();
        }
    });
    m_row->addWidget(m_back);

    auto* heading = new PlainLabel(title);
    heading->setObjectName(prefix + QStringLiteral("Title"));
    heading->setFont(TextStyles::title());
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    heading->setAccessibleName(title);
    // The stretch gives the heading all spare width, which pushes later controls to the trailing
    // end.
    m_row->addWidget(heading, 1);
}

void PageAppBar::addTrailing(QWidget* control) {
    m_row->addWidget(control);
}

QIcon PageAppBar::backIcon(Qt::LayoutDirection direction) {
    QPixmap pixmap = iconCanvas(kBackIconSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps x to 24 - x, so the tip drawn at 5 lands at 19. The shift has to precede the flip, or
    // the arrow would fall outside the pixmap.
    if (direction == Qt::RightToLeft) {
        painter.translate(kBackIconSide, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(Palette::ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
    painter.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    return QIcon(pixmap);
}

} // namespace quorvantis::framework

#include "moc_page_app_bar.cpp"
