/*
 * Builds the card of one account record and keeps a reference to that record, not a copy. The top
 * row is written once from the record, while the four tiles and the storage block are created
 * empty and filled by refresh(), which can be called again after the record changes. The adjust
 * button starts the plan adjustment as a detached task, and the values it yields go to the
 * callback given at construction; the card itself never writes to the record.
 */
#include "dashboards/admin/admin_account_card.h"

#include "dashboards/admin/admin_account_figures.h"
#include "dashboards/admin/admin_glyph_icon.h"
#include "dashboards/admin/admin_metric_tile.h"
#include "dashboards/admin/admin_plan_label.h"
#include "dashboards/admin/admin_share_bar.h"
#include "dashboards/admin/admin_text.h"
#include "dashboards/admin/show_plan_adjustment.h"
#include "format/decimal_text.h"
#include "localisation/localisation.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/icon_badge.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

using framework::DecimalText;
using framework::Palette;

// Any plan other than the two named here, "tarsil" included, gets the dark grey.
QColor planColour(const QString& plan) {
    if (plan == QLatin1String("dax_torel")) {
        return Palette::gold;
    }
    if (plan == QLatin1String("velmore")) {
        return Palette::adminBlue;
    }
    return Palette::adminDarkGrey;
}

// Plans outside the two named ones are tinted from the lighter adminGrey, not from the dark grey
// that planColour() returns for their text. The other badges use one colour for both text and
// ground.
QColor planGround(const QString& plan) {
    const bool known = plan == QLatin1String("dax_torel") || plan == QLatin1String("velmore");
    return Palette::tint(known ? planColour(plan) : Palette::adminGrey, 0.12f);
}

} // namespace

// The account and the localisation object are held by reference and must outlive the card. The
// record must also stay at its address: if its container moved its elements, m_account would
// dangle.
AdminAccountCard::AdminAccountCard(const framework::Localisation& localisation, AdminAccount& account,
                                   int number, ApplyPlanAdjustment applyPlanAdjustment, QWidget* parent)
    : QFrame(parent)
    , m_localisation(localisation)
    , m_account(account)
    , m_name(QStringLiteral("adminAccountCard%1").arg(number))
    , m_applyPlanAdjustment(std::move(applyPlanAdjustment)) {
    setObjectName(m_name);
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this object alone, so the border and the rounded ground are not passed on
    // to the labels and frames inside the card.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 24px; }")
                      .arg(m_name, Palette::white.name(), Palette::hubBorder.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(12);
    column->addWidget(topRow());
    auto* divider = new QFrame();
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::paper.name()));
    column->addWidget(divider);
    // The order matters: refresh() writes to the tiles by index, so entry 0 must remain the
    // balance, 1 the monthly allocation, 2 the price and 3 the commitment.
    const std::array<std::pair<const char*, QColor>, 4> tiles{{
        {"ui.admin_dashboard_screen.solde_qrv_actuel", Palette::adminBlue},
        {"ui.admin_dashboard_screen.alloc_mensuelle", Palette::successGreen},
        {"ui.admin_dashboard_screen.tarif_mensuel", Palette::gold},
        {"ui.admin_dashboard_screen.plan_d_engagement", Palette::adminCoral},
    }};
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    for (int i = 0; i < 4; ++i) {
        m_tiles[std::size_t(i)] =
            new AdminMetricTile(name("Tile") + QString::number(i + 1), tiles[std::size_t(i)].second,
                                localisation.tr(tiles[std::size_t(i)].first), QString());
        // Two tiles to a row: index 2 goes to row 1, column 0, and index 3 to row 1, column 1. The
        // object names count from 1, so index 3 is "Tile4".
        grid->addWidget(m_tiles[std::size_t(i)], i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addWidget(storageBlock());
    // Has to come last, because it writes through the tile, label and bar pointers that the steps
    // above set.
    refresh();
}

QString AdminAccountCard::name(const char* part) const {
    return m_name + QLatin1String(part);
}

// Creates the address, plan badge, creation date and adjust button. The texts are read from the
// record here, and refresh() does not write them again.
QWidget* AdminAccountCard::topRow() {
    auto* top = new QWidget();
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* avatar = new framework::IconBadge(QStringLiteral("●"), 44, Palette::paper, Palette::adminGrey);
    avatar->setObjectName(name("Avatar"));
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    QLabel* email = AdminText::label(name("Email"), m_account.email, 15, QFont::Bold, Palette::ink);
    email->setWordWrap(true);
    texts->addWidget(email);
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    const QColor colour = planColour(m_account.plan);
    QFrame* badge = AdminText::box(name("PlanBadge"), planGround(m_account.plan), 6);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(8, 2, 8, 2);
    badgeRow->addWidget(AdminText::label(name("Plan"), adminPlanLabel(m_localisation, m_account.plan), 11,
                                         QFont::Bold, colour));
    line->addWidget(badge);
    line->addWidget(AdminText::label(
        name("Created"),
        m_localisation.tr(
            "ui.admin_dashboard_screen.cree_le",
            {{QStringLiteral("formattedDate"), AdminAccountFigures::dateText(m_account.createdAt)}}),
        12, QFont::Normal, Palette::adminGrey));
    line->addStretch();
    texts->addLayout(line);
    row->addLayout(texts, 1);
    m_adjust = new QToolButton();
    m_adjust->setObjectName(name("Adjust"));
    m_adjust->setIcon(QIcon(adminGlyphIcon(shell::SidebarGlyph::billing, Palette::gold, 22)));
    m_adjust->setIconSize(QSize(22, 22));
    m_adjust->setAutoRaise(true);
    m_adjust->setCursor(Qt::PointingHandCursor);
    m_adjust->setToolTip(m_localisation.tr("ui.admin_dashboard_screen.gerer_les_allocations"));
    // The button shows only an icon, so its tooltip text also serves as the name given to
    // assistive tools.
    m_adjust->setAccessibleName(m_adjust->toolTip());
    connect(m_adjust, &QToolButton::clicked, this, [this] {
        // The values may arrive after the card has been deleted. The QPointer turns null in that
        // case, and it is tested before any member is read.
        QPointer<AdminAccountCard> card(this);
        framework::startDetached(
            showPlanAdjustment(*window(), m_localisation, m_account, [card](const PlanAdjustment& values) {
                if (card != nullptr && card->m_applyPlanAdjustment) {
                    card->m_applyPlanAdjustment(card->m_account, values);
                }
            }));
    });
    row->addWidget(m_adjust, 0, Qt::AlignTop);
    return top;
}

// Lays out the storage caption, its text and the bar, and leaves the last two without values until
// refresh() runs.
QWidget* AdminAccountCard::storageBlock() {
    auto* block = new QWidget();
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout();
    row->addWidget(AdminText::label(name("StorageLabel"),
                                    m_localisation.tr("ui.admin_dashboard_screen.utilisation_stockage"), 12,
                                    QFont::DemiBold, Palette::adminDarkGrey),
                   1);
    m_storageText = AdminText::label(name("StorageText"), QString(), 12, QFont::Bold, Palette::ink);
    row->addWidget(m_storageText);
    column->addLayout(row);
    m_storageBar = new AdminShareBar(name("StorageBar"), 6);
    column->addWidget(m_storageBar);
    return block;
}

// Rewrites the tiles and the storage block from the record's present values. Nothing here watches
// the record, so whoever changes it has to call this afterwards.
void AdminAccountCard::refresh() {
    m_tiles[0]->setValue(AdminAccountFigures::balanceText(m_account.creditBalance));
    m_tiles[1]->setValue(m_localisation.tr(
        "ui.admin_dashboard_screen.qrv_mois_2",
        {{QStringLiteral("monthlyCreditsQuota"), QString::number(m_account.monthlyCreditsQuota)}}));
    m_tiles[2]->setValue(m_localisation.tr(
        "ui.admin_dashboard_screen.mois_2",
        {{QStringLiteral("customPriceEur"), DecimalText::fixed(m_account.customPriceEur, 2)}}));
    m_tiles[3]->setValue(m_localisation.tr("ui.admin_dashboard_screen.engagement_12m"));
    // The ratio is clamped but the amounts in the text are not: 6000 MB used of 5000 reads as 6.00
    // over 5.0, with 100 percent and a full bar.
    const double ratio = AdminAccountFigures::storageRatio(m_account);
    // The comparison is strict: 4250 MB of 5000 is exactly the 0.85 limit and keeps the normal
    // colours.
    const bool nearlyFull = ratio > AdminAccountFigures::kNearlyFullRatio;
    m_storageText->setText(m_localisation.tr(
        "ui.admin_dashboard_screen.go_go",
        {{QStringLiteral("storageUsedGb"), DecimalText::fixed(m_account.storageUsedMb / 1000, 2)},
         {QStringLiteral("storageLimitGb"), DecimalText::fixed(m_account.storageLimitMb / 1000, 1)},
         {QStringLiteral("toInt"), QString::number(AdminAccountFigures::wholePercent(ratio))}}));
    // A copy of the label's palette is changed in one role only, so its other colours stay as they
    // were.
    QPalette palette = m_storageText->palette();
    palette.setColor(QPalette::WindowText, nearlyFull ? Palette::adminCoral : Palette::ink);
    m_storageText->setPalette(palette);
    m_storageBar->setShare(ratio, nearlyFull ? Palette::adminCoral : Palette::successGreen);
}

} // namespace quorvantis::dashboards

#include "moc_admin_account_card.cpp"
