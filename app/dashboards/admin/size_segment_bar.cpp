/*
 * Stacks a translated label, a thin share bar and a percentage in one column, with the bar's fill
 * and the percentage in the same colour. The index only goes into the object names, which keeps
 * several segments apart.
 */
#include "dashboards/admin/size_segment_bar.h"

#include "dashboards/admin/admin_account_figures.h"
#include "dashboards/admin/admin_share_bar.h"
#include "dashboards/admin/admin_text.h"
#include "localisation/localisation.h"
#include "theme/palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

SizeSegmentBar::SizeSegmentBar(const framework::Localisation& localisation, const AdminSizeSegment& segment,
                               QColor colour, int index, QWidget* parent)
    : QWidget(parent) {
    const QString name = QStringLiteral("adminSizeSegment%1").arg(index);
    setObjectName(name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* label = AdminText::label(name + QStringLiteral("Label"), localisation.tr(segment.labelKey), 12,
                                     QFont::Bold, framework::Palette::adminDarkGrey);
    label->setWordWrap(true);
    column->addWidget(label);
    // The bar is 8 pixels high. Adding it to the column makes this widget its owner, so m_bar
    // stays valid as long as the widget does.
    m_bar = new AdminShareBar(name + QStringLiteral("Bar"), 8);
    m_bar->setShare(segment.share, colour);
    column->addWidget(m_bar);
    // The percentage is worked out from the segment's own share, not from the copy the bar has
    // clamped.
    column->addWidget(
        AdminText::label(name + QStringLiteral("Percent"),
                         QString::number(AdminAccountFigures::wholePercent(segment.share)) + QLatin1Char('%'),
                         13, QFont::Bold, colour));
}

} // namespace quorvantis::dashboards

#include "moc_size_segment_bar.cpp"
