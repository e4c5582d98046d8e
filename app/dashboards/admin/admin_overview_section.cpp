/*
 * Lays out the upper part of the dashboard in one pass of the constructor: header, figure grid,
 * then a titled card for sizes and one for proof types. The three helper methods each return a
 * widget without a parent, which the constructor's column layout takes over. Neither the overview
 * nor the localisation is stored here, so changed figures are shown by building a new section.
 */
#include "dashboards/admin/admin_overview_section.h"

#include "dashboards/admin/admin_kpi_card.h"
#include "dashboards/admin/admin_text.h"
#include "dashboards/admin/proof_type_share.h"
#include "dashboards/admin/size_segment_bar.h"
#include "localisation/localisation.h"
#include "theme/palette.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

using framework::Palette;

// Paired with the size segments by position, not by key: the first segment is green whatever it
// stands for. sizeCard indexes this array with its loop counter, so it needs at least as many
// colours as AdminOverview has segments, now four.
constexpr QColor kSegmentColours[] = {Palette::successGreen, Palette::adminBlue, Palette::gold,
                                      Palette::adminCoral};
// The same pairing for the proof types; a fifth type in the overview would read past the end
// without a fifth colour here.
constexpr QColor kProofTypeColours[] = {Palette::successGreen, Palette::adminBlue, Palette::gold,
                                        Palette::adminGrey};

QLabel* sectionTitle(const QString& objectName, const QString& text) {
    return AdminText::label(objectName, text, 16, QFont::Bold, Palette::ink);
}

} // namespace

AdminOverviewSection::AdminOverviewSection(const framework::Localisation& localisation,
                                           const AdminOverview& overview, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("adminOverviewSection"));
    // Installed on this widget, the layout makes the section the parent, and so the owner, of the
    // widgets added below.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(header(localisation));
    auto* kpis = new QGridLayout();
    kpis->setSpacing(12);
    for (int i = 0; i < int(overview.kpis.size()); ++i) {
        // Two cards to a row: i = 2 goes to row 1, column 0, and is numbered 3, since the object
        // names count from 1.
        kpis->addWidget(new AdminKpiCard(localisation, overview.kpis[std::size_t(i)], i + 1), i / 2, i % 2);
    }
    // Both columns get the same stretch, so neither is favoured for its longer texts.
    kpis->setColumnStretch(0, 1);
    kpis->setColumnStretch(1, 1);
    column->addLayout(kpis);
    // Comes on top of the column's own spacing of 14, so the groups stand further apart than a
    // title from its card.
    column->addSpacing(8);
    column->addWidget(
        sectionTitle(QStringLiteral("adminSizeSegmentsTitle"),
                     localisation.tr("ui.admin_dashboard_screen.repartition_par_segment_de_poids")));
    column->addWidget(sizeCard(localisation, overview));
    column->addSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("adminProofTypesTitle"),
                                   localisation.tr("ui.admin_dashboard_screen.types_de_preuves_deposees")));
    column->addWidget(proofTypeCard(localisation, overview));
}

QWidget* AdminOverviewSection::header(const framework::Localisation& localisation) {
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("adminOverviewHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(AdminText::label(QStringLiteral("adminOverviewKicker"),
                                       localisation.tr("ui.admin_dashboard_screen.rapports_commerciaux_qrv"),
                                       12, QFont::Bold, Palette::adminGrey));
    QLabel* title = AdminText::label(QStringLiteral("adminOverviewTitle"),
                                     localisation.tr("ui.admin_dashboard_screen.vue_globale_temps_reel"), 24,
                                     QFont::Bold, Palette::ink);
    // Wrapping lets the long title give way to the badge in a narrow window.
    title->setWordWrap(true);
    titles->addWidget(title);
    // Spare width goes to the titles, which pushes the badge to the right edge.
    row->addLayout(titles, 1);
    QFrame* badge =
        AdminText::box(QStringLiteral("adminLiveBadge"), Palette::tint(Palette::liveGreen, 0.12f), 12);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(10, 5, 12, 5);
    badgeRow->setSpacing(6);
    QFrame* dot = AdminText::box(QStringLiteral("adminLiveDot"), Palette::liveGreen, 4);
    dot->setFixedSize(8, 8);
    badgeRow->addWidget(dot);
    badgeRow->addWidget(AdminText::label(QStringLiteral("adminLiveText"),
                                         localisation.tr("ui.admin_dashboard_screen.live_feed"), 11,
                                         QFont::Bold, Palette::liveGreen));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    return header;
}

QWidget* AdminOverviewSection::sizeCard(const framework::Localisation& localisation,
                                        const AdminOverview& overview) {
    QFrame* card = AdminText::card(QStringLiteral("adminSizeSegmentsCard"), 24);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    auto* bars = new QHBoxLayout();
    bars->setSpacing(12);
    for (int i = 0; i < int(overview.sizeSegments.size()); ++i) {
        // Stretch 1 for each bar gives them equal shares; the number passed last counts from 1
        // while the colour index counts from 0.
        bars->addWidget(new SizeSegmentBar(localisation, overview.sizeSegments[std::size_t(i)],
                                           kSegmentColours[i], i + 1),
                        1);
    }
    column->addLayout(bars);
    auto* notes = new QHBoxLayout();
    QLabel* small =
        AdminText::label(QStringLiteral("adminSizeSegmentsNote"),
                         localisation.tr("ui.admin_dashboard_screen.depots_de_petite_taille_50mo"), 12,
                         QFont::Normal, Palette::adminDarkGrey);
    small->setWordWrap(true);
    notes->addWidget(small, 1);
    QLabel* unique = AdminText::label(QStringLiteral("adminSizeSegmentsUnique"),
                                      localisation.tr("ui.admin_dashboard_screen.notarisation_unique_active"),
                                      12, QFont::Normal, Palette::adminGrey);
    unique->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Added without stretch, so it keeps the width its text asks for while the note on the left
    // takes the rest and wraps.
    notes->addWidget(unique);
    column->addLayout(notes);
    return card;
}

QWidget* AdminOverviewSection::proofTypeCard(const framework::Localisation& localisation,
                                             const AdminOverview& overview) {
    QFrame* card = AdminText::card(QStringLiteral("adminProofTypesCard"), 24);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(18, 18, 18, 18);
    for (int i = 0; i < int(overview.proofTypes.size()); ++i) {
        // The shares stand side by side with equal stretch, in the overview's order.
        row->addWidget(new ProofTypeShare(localisation, overview.proofTypes[std::size_t(i)],
                                          kProofTypeColours[i], i + 1),
                       1);
    }
    return card;
}

} // namespace quorvantis::dashboards

#include "moc_admin_overview_section.cpp"
