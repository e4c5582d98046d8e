/*
 * Lays out an hourglass icon beside a bold title and a wrapped explanation, all fixed at
 * construction. Nothing is updated or connected afterwards, so whoever shows the notice decides
 * when it appears and disappears.
 */
#include "proofs/detail/timestamp_catch_up_banner.h"

#include "localisation/localisation.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

// An hourglass.
QPixmap pendingIcon() {
    // The points below assume a square of 20 units and do not scale with this number.
    constexpr int side = 20;
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(framework::Palette::warningAmber, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(5, 3), QPointF(15, 3));
    painter.drawLine(QPointF(5, 17), QPointF(15, 17));
    // The two diagonals run between the ends of the bars and cross at (10, 10), which forms the
    // two glass halves without separate triangles.
    painter.drawPolyline(QPolygonF({QPointF(6, 3), QPointF(14, 17)}));
    painter.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(6, 17)}));
    return pixmap;
}

} // namespace

TimestampCatchUpBanner::TimestampCatchUpBanner(const framework::Localisation& localisation, QWidget* parent)
    : QFrame(parent) {
    // The style sheet below selects by this name, so the two must change together; the selector
    // also keeps the border off the labels inside.
    setObjectName(QStringLiteral("timestampCatchUpBanner"));
    setStyleSheet(
        QStringLiteral(
            "#timestampCatchUpBanner { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(framework::Palette::pendingBackground.name(), framework::Palette::pendingBorder.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* icon = new QLabel();
    icon->setPixmap(pendingIcon());
    // Aligned to the top so that the icon stays beside the title when the text wraps over several
    // lines.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* title = new framework::PlainLabel(localisation.tr("timestamp_catch_up.pending_title"));
    title->setObjectName(QStringLiteral("timestampCatchUpBannerTitle"));
    QFont bold = framework::TextStyles::label();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::warningAmber.name()));
    column->addWidget(title);
    auto* text = new framework::PlainLabel(localisation.tr("timestamp_catch_up.pending_desc"));
    text->setObjectName(QStringLiteral("timestampCatchUpBannerText"));
    text->setFont(framework::TextStyles::caption());
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::ink.name()));
    column->addWidget(text);
    // The text column takes all the remaining width; the icon keeps its own.
    row->addLayout(column, 1);
}

} // namespace quorvantis::proofs

#include "moc_timestamp_catch_up_banner.cpp"
