/*
 * Builds the narrow billing page and passes new figures down to its parts. The constructor creates
 * the parts without a parent, and the layouts and the scroll area adopt them as they are placed:
 * the bar stays fixed at the top and the rest scrolls. setBillingInfo can then be called as often
 * as figures arrive, and it also decides whether the subscription card shows. Requests to buy or
 * cancel travel the other way, through the BillingActions given at construction.
 */
#include "billing/screens/billing_mobile_layout.h"

#include "billing/screens/balance_figure.h"
#include "billing/screens/billing_histories.h"
#include "billing/screens/billing_offers.h"
#include "billing/screens/storage_usage.h"
#include "localisation/localisation.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/page_app_bar.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::Palette;
using framework::TextStyles;

constexpr BillingLayoutForm kMobileForm = BillingLayoutForm::mobile;

} // namespace

// actions is copied into the offers, not moved, because its cancelSubscription is still read in
// the body; the clock has no later use and is moved on.
BillingMobileLayout::BillingMobileLayout(const framework::Localisation& texts, HistoryTabController& tabs,
                                         BillingActions actions, SubscriptionCard::Clock clock,
                                         QWidget* parent)
    : QWidget(parent)
    , m_bar(new framework::PageAppBar(QStringLiteral("billingMobile"),
                                      texts.tr(billingKey(kMobileForm, "credits_stockage")),
                                      texts.tr("ui.page_app_bar.retour")))
    , m_balance(new BalanceFigure(texts, kMobileForm))
    , m_storage(new StorageUsage(texts, kMobileForm))
    , m_offers(new BillingOffers(texts, kMobileForm, actions))
    , m_subscription(new SubscriptionCard(texts, kMobileForm, std::move(clock)))
    , m_histories(new BillingHistories(texts, kMobileForm, tabs)) {
    setObjectName(QStringLiteral("billingMobileLayout"));
    // Opened from the sidebar, the page took the place of the one before it: with nothing under it, the
    // way back leads to the cockpit instead of nowhere.
    QObject::disconnect(m_bar->backButton(), &QToolButton::clicked, m_bar, nullptr);
    connect(m_bar->backButton(), &QToolButton::clicked, this, [this] { shell::goBackOrHome(*this); });
    // The lambda holds its own copy of the action, so it does not depend on the constructor's
    // argument. With no action set, the request does nothing.
    connect(m_subscription, &SubscriptionCard::cancelRequested, this, [cancel = actions.cancelSubscription] {
        if (cancel) {
            cancel();
        }
    });
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("billingMobilePage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 8, 20, 24);
    column->setSpacing(24);
    column->addWidget(balanceCard());
    column->addWidget(m_subscription);
    column->addWidget(m_offers);
    column->addWidget(m_histories);
    column->addStretch(1);
    // Hidden until setBillingInfo finds a plan; a hidden widget takes no room in the column, so
    // the offers move up under the balance.
    m_subscription->hide();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("billingMobileScroll"));
    // The page follows the width of the viewport, which suits the horizontal bar being off, and
    // only its height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #billingMobilePage { background: %1; }").arg(Palette::paper.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(scroll, 1);
}

// Places m_balance and m_storage inside the card, which becomes their parent, so it is called
// once, from the constructor.
QWidget* BillingMobileLayout::balanceCard() {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("billingMobileBalanceCard"));
    card->setStyleSheet(QStringLiteral("#billingMobileBalanceCard { background: %1; border-radius: 20px; }")
                            .arg(Palette::billingBanner.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->addWidget(m_balance, 1);
    auto* badge = framework::textLabel(QStringLiteral("billingMobileBalanceBadge"), QStringLiteral("◆"),
                                       TextStyles::title(), Palette::gold);
    badge->setWordWrap(false);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(48, 48);
    // A radius of 24 on a 48 px square makes a circle. HexArgb is needed for the tint, as name()
    // alone would write the colour without its alpha.
    badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 24px;")
            .arg(Palette::gold.name(), Palette::tint(Palette::gold, 0.15f).name(QColor::HexArgb)));
    top->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(top);
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::billingBannerLine.name()));
    column->addWidget(line);
    column->addWidget(m_storage);
    return card;
}

void BillingMobileLayout::setBillingInfo(const BillingInfo& info) {
    m_balance->setCredits(info.profile.credits);
    m_storage->setProfile(info.profile);
    m_offers->refresh();
    m_subscription->setVisible(info.profile.plan.has_value());
    // The card gets a profile only with a plan; without one it is hidden and keeps what it last
    // had.
    if (info.profile.plan) {
        m_subscription->setProfile(info.profile);
    }
    m_histories->setBillingInfo(info);
}

void BillingMobileLayout::setCheckoutInProgress(bool inProgress) {
    m_offers->setCheckoutInProgress(inProgress);
    m_subscription->setCheckoutInProgress(inProgress);
}

} // namespace quorvantis::billing

#include "moc_billing_mobile_layout.cpp"
