/*
 * Shows credits and storage from one billing value. The constructor builds both halves through
 * balance() and storage(), which also set the label and bar pointers that showBilling() writes to,
 * so they have to run before it. showBilling() first decides what is visible and then, only with
 * data, turns the value into HomeFigures and fills the texts and the bar. The loading bar and the
 * card body share one column, where a hidden one takes no room.
 */
#include "dashboards/home_balance_card.h"

#include "dashboards/home_bar.h"
#include "dashboards/home_figures.h"
#include "format/decimal_text.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

namespace quorvantis::dashboards {

namespace {
// The left part four ninths of the card, the right five.
constexpr int kBalanceShare = 4;
// Stretch factors, not pixels: a card 1005 wide loses 56 to margins, 48 to spacing and 1 to the
// divider, and the remaining 900 split into 400 and 500 if both parts fit.
constexpr int kStorageShare = 5;
} // namespace

HomeBalanceCard::HomeBalanceCard(const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_loading(homeLoadingBar(QStringLiteral("homeBalanceLoading")))
    , m_card(new QWidget()) {
    setObjectName(QStringLiteral("homeBalanceCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_loading, 0, Qt::AlignCenter);
    m_card->setObjectName(QStringLiteral("homeBalanceCardBody"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    // Selected by object name, so the background and radius stay off the labels inside; the name
    // set above must match the one in the sheet.
    m_card->setStyleSheet(QStringLiteral("#homeBalanceCardBody { background: %1; border-radius: 16px; }")
                              .arg(framework::Palette::darkColumn.name()));
    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(28, 24, 28, 24);
    row->setSpacing(24);
    row->addWidget(balance(), kBalanceShare);
    auto* divider = new QWidget();
    divider->setObjectName(QStringLiteral("homeBalanceDivider"));
    divider->setFixedWidth(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(framework::Palette::darkPanelBorder.name()));
    row->addWidget(divider);
    row->addWidget(storage(), kStorageShare);
    column->addWidget(m_card);
}

// Leaves the credits empty until showBilling() fills them; the unit beside them is fixed text that
// does not go through tr().
QWidget* HomeBalanceCard::balance() {
    auto* part = new QWidget();
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(framework::textLabel(
        QStringLiteral("homeBalanceLabel"), m_localisation.tr("ui.home_desktop_layout.solde_actuel"),
        framework::TextStyles::caption(), framework::Palette::sidebarMutedText));
    auto* figures = new QHBoxLayout();
    figures->setSpacing(8);
    m_credits = framework::textLabel(QStringLiteral("homeBalanceCredits"), QString(),
                                     framework::TextStyles::figure(), framework::Palette::white);
    m_credits->setWordWrap(false);
    figures->addWidget(m_credits, 0, Qt::AlignBaseline);
    auto* unit = framework::textLabel(QStringLiteral("homeBalanceUnit"), QStringLiteral("QRV"),
                                      framework::TextStyles::title(), framework::Palette::gold);
    unit->setWordWrap(false);
    figures->addWidget(unit, 0, Qt::AlignBaseline);
    figures->addStretch();
    column->addLayout(figures);
    column->addStretch();
    return part;
}

QWidget* HomeBalanceCard::storage() {
    auto* part = new QWidget();
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* line = new QHBoxLayout();
    auto* label = framework::textLabel(QStringLiteral("homeBalanceCloudLabel"),
                                       m_localisation.tr("ui.home_desktop_layout.coffre_fort_cloud"),
                                       framework::TextStyles::label(), framework::Palette::white);
    // The label stretches, which pushes the storage figures to the far end of the line.
    line->addWidget(label, 1);
    m_storage = framework::textLabel(QStringLiteral("homeBalanceStorage"), QString(),
                                     framework::TextStyles::label(), framework::Palette::gold);
    m_storage->setWordWrap(false);
    line->addWidget(m_storage);
    column->addLayout(line);
    m_ratio = homeRatioBar(QStringLiteral("homeBalanceRatio"), framework::Palette::gold,
                           framework::Palette::darkPanelBorder);
    column->addWidget(m_ratio);
    column->addWidget(
        framework::textLabel(QStringLiteral("homeBalanceCaption"),
                             m_localisation.tr("ui.home_desktop_layout.utilise_pour_stocker_vos_fichiers"),
                             framework::TextStyles::caption(), framework::Palette::sidebarMutedText));
    column->addStretch();
    return part;
}

void HomeBalanceCard::showBilling(
    const framework::state::AsyncValue<std::optional<billing::BillingInfo>>& billing) {
    // An error hides the whole widget, and a later value without one shows it again; the bar and
    // the card are then set separately.
    setVisible(!billing.hasError());
    m_loading->setVisible(billing.isLoading());
    m_card->setVisible(billing.hasData());
    // Without data the labels and the ratio bar keep their last figures, unseen while the card is
    // hidden.
    if (!billing.hasData()) {
        return;
    }
    const HomeFigures figures = HomeFigures::of(billing.valueOrNull());
    m_credits->setText(framework::DecimalText::fixed(figures.credits, 2));
    m_storage->setText(
        m_localisation.tr("ui.home_desktop_layout.mo", {{QStringLiteral("sizeUsedMb"), figures.usedText},
                                                        {QStringLiteral("limitStr"), figures.limitText}}));
    // Rounded, where a bare cast would cut off: a ratio of 0.2567 is 256.7 steps and becomes 257.
    // QProgressBar ignores a value outside its range, so the ratio has to lie between 0 and 1.
    m_ratio->setValue(static_cast<int>(std::lround(figures.ratio * kRatioSteps)));
}

} // namespace quorvantis::dashboards

#include "moc_home_balance_card.cpp"
