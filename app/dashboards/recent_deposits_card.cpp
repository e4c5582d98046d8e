/*
 * Shows the billing value as a loading bar, an error text, an empty notice or a list of rows. All
 * four widgets are created once and stay in the column; showBilling switches their visibility and,
 * when there is data, has showRows replace the rows. The constructor does not choose among them,
 * so showBilling should run before the card is first shown. The localisation is kept by reference
 * for building later rows and must outlive the card.
 */
#include "dashboards/recent_deposits_card.h"

#include "dashboards/home_bar.h"
#include "dashboards/recent_deposit_row.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/card.h"
#include "widgets/text_label.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::dashboards {

RecentDepositsCard::RecentDepositsCard(const framework::Localisation& localisation, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_loading(homeLoadingBar(QStringLiteral("recentDepositsLoading")))
    , m_error(
          framework::textLabel(QStringLiteral("recentDepositsError"),
                               localisation.tr("ui.home_desktop_layout.impossible_de_charger_l_historique"),
                               framework::TextStyles::body(), framework::Palette::draftRed))
    , m_empty(framework::textLabel(QStringLiteral("recentDepositsEmpty"),
                                   localisation.tr("ui.home_desktop_layout.aucune_notarisation_effectuee"),
                                   framework::TextStyles::body(), framework::Palette::mutedText))
    , m_list(new QScrollArea()) {
    setObjectName(QStringLiteral("recentDepositsCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new framework::Card(QStringLiteral("recentDepositsCardBody"));
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(framework::textLabel(QStringLiteral("recentDepositsTitle"),
                                           localisation.tr("ui.home_desktop_layout.les_dix_derniers_depots"),
                                           framework::TextStyles::title(), framework::Palette::ink));
    column->addWidget(m_loading, 0, Qt::AlignHCenter);
    column->addWidget(m_error);
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty);
    m_list->setObjectName(QStringLiteral("recentDepositsList"));
    m_list->setFixedHeight(kListHeight);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->viewport()->setAutoFillBackground(false);
    column->addWidget(m_list);
    column->addStretch();
}

void RecentDepositsCard::showBilling(
    const framework::state::AsyncValue<std::optional<billing::BillingInfo>>& billing) {
    m_loading->setVisible(billing.isLoading());
    m_error->setVisible(billing.hasError());
    // Without data the old rows stay in the hidden list until the next data replaces them.
    // Returning here also ensures that the value is dereferenced only when there is one.
    if (!billing.hasData()) {
        m_empty->hide();
        m_list->hide();
        return;
    }
    showRows(*billing.valueOrNull());
}

void RecentDepositsCard::showRows(const std::optional<billing::BillingInfo>& billing) {
    const std::vector<billing::CreditConsumption> none;
    // Missing billing information is treated like an empty history. The empty vector is a named
    // local because the reference must stay valid through the loop below.
    const std::vector<billing::CreditConsumption>& consumptions = billing ? billing->consumptions : none;
    // Caps the rows: 14 consumptions give 10 rows, 3 give 3, and 0 hides the list and shows the
    // empty notice.
    const std::size_t shown = std::min<std::size_t>(consumptions.size(), kShownRows);
    m_empty->setVisible(shown == 0);
    m_list->setVisible(shown != 0);
    // New rows in a new content widget; the scroll bar stays the card's.
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("recentDepositsRows"));
    content->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(8);
    for (std::size_t index = 0; index < shown; ++index) {
        rows->addWidget(new RecentDepositRow(consumptions[index], m_localisation));
    }
    // The content is resized to fill the list, so without this stretch a few rows would spread
    // over its height instead of staying at the top.
    rows->addStretch();
    // takeWidget hands the old rows back to the caller, so they are deleted here. On the first
    // call it returns null, and deleting null does nothing. The new content already has its layout
    // when it is set, as QScrollArea requires.
    delete m_list->takeWidget();
    m_list->setWidget(content);
}

} // namespace quorvantis::dashboards

#include "moc_recent_deposits_card.cpp"
