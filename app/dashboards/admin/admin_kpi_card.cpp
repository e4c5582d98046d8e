/*
 * Builds a bordered white card for one business figure entirely in its constructor. Title and
 * subtitle arrive as translation keys and go through the localisation, while the value is ready
 * text shown as it stands. No label is kept as a member, so another figure takes another card.
 */
#include "dashboards/admin/admin_kpi_card.h"

#include "dashboards/admin/admin_glyph_icon.h"
#include "dashboards/admin/admin_text.h"
#include "localisation/localisation.h"
#include "theme/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

AdminKpiCard::AdminKpiCard(const framework::Localisation& localisation, const AdminKpi& kpi, int index,
                           QWidget* parent)
    : QFrame(parent) {
    // The index tells sibling cards apart: 2 gives adminKpiCard2 with adminKpiCard2Title,
    // adminKpiCard2Value and adminKpiCard2Subtitle.
    const QString name = QStringLiteral("adminKpiCard%1").arg(index);
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground);
    // The # selector binds the border to this object name, so the labels inside do not get a frame
    // of their own.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 20px; }")
                      .arg(name, framework::Palette::white.name(), framework::Palette::hubBorder.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto* top = new QHBoxLayout();
    QLabel* title = AdminText::label(name + QStringLiteral("Title"), localisation.tr(kpi.titleKey), 13,
                                     QFont::DemiBold, framework::Palette::adminDarkGrey);
    title->setWordWrap(true);
    top->addWidget(title, 1);
    auto* icon = new QLabel();
    icon->setPixmap(adminGlyphIcon(shell::SidebarGlyph::billing, framework::Palette::gold, 18));
    top->addWidget(icon, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(AdminText::label(name + QStringLiteral("Value"), QString::fromUtf8(kpi.value), 22,
                                       QFont::Bold, framework::Palette::ink));
    QLabel* subtitle = AdminText::label(name + QStringLiteral("Subtitle"), localisation.tr(kpi.subtitleKey),
                                        12, QFont::Normal, framework::Palette::adminGrey);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
}

} // namespace quorvantis::dashboards

#include "moc_admin_kpi_card.cpp"
