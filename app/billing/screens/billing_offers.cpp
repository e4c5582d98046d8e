/*
 * Builds the title, the subtitle and one card per offer, then keeps the cards for later changes.
 * The offers come from PlanOffer::offers both at construction and in refresh, which writes new
 * contents into the existing cards instead of making new ones. m_cards points at widgets owned
 * through the layout, in the order of the offers.
 */
#include "billing/screens/billing_offers.h"

#include "billing/screens/plan_card.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::Palette;
using framework::TextStyles;

} // namespace

// actions is moved into m_actions, so the body must read the member: the parameter may hold
// nothing any more.
BillingOffers::BillingOffers(const framework::Localisation& texts, BillingLayoutForm form,
                             BillingActions actions, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_form(form)
    , m_actions(std::move(actions)) {
    const bool desktop = form == BillingLayoutForm::desktop;
    setObjectName(billingName(form, "Offers"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QFont heading = TextStyles::title();
    if (!desktop) {
        heading.setPixelSize(18);
    }
    column->addWidget(framework::textLabel(billingName(form, "OffersTitle"),
                                           texts.tr(billingKey(form, "nos_formules_quorvantis")), heading,
                                           Palette::ink));
    column->addWidget(framework::textLabel(billingName(form, "OffersSubtitle"),
                                           texts.tr(billingKey(form, "selectionnez_l_offre_adaptee_a")),
                                           TextStyles::body(), Palette::mutedText));
    column->addSpacing(16);
    auto* cards = new QBoxLayout(desktop ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    cards->setSpacing(desktop ? 20 : 12);
    for (const PlanOffer& offer : PlanOffer::offers(texts, form, m_actions)) {
        auto* card = new PlanCard(offer, form);
        m_cards.push_back(card);
        if (desktop) {
            QSizePolicy policy = card->sizePolicy();
            // Ignored takes the cards' own width hints out of the sharing, so the equal stretch
            // decides: a row 640 px wide with three cards and two gaps of 20 gives each card 200.
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            card->setSizePolicy(policy);
        }
        // Equal widths on the desktop row, aligned at their tops.
        cards->addWidget(card, desktop ? 1 : 0, desktop ? Qt::AlignTop : Qt::Alignment());
    }
    column->addLayout(cards);
}

void BillingOffers::refresh() {
    // Cards and offers are matched by position, so the list must come back in the same order and
    // with at least as many offers as there are cards.
    const std::vector<PlanOffer> offers = PlanOffer::offers(m_texts, m_form, m_actions);
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setOffer(offers[i]);
    }
}

void BillingOffers::setCheckoutInProgress(bool inProgress) {
    for (PlanCard* card : m_cards) {
        card->setCheckoutInProgress(inProgress);
    }
}

} // namespace quorvantis::billing

#include "moc_billing_offers.cpp"
