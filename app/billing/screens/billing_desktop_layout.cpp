/*
 * Assembles the desktop billing page and passes state down to its parts. The constructor creates
 * the balance, storage, offers, subscription and history widgets, then places them in layouts,
 * which become responsible for parenting them; header and banner build two of the blocks.
 * Afterwards setBillingInfo updates the parts from one snapshot, and setCheckoutInProgress reaches
 * the offers and the subscription card. The card sits in a wrapper that stays hidden until a
 * profile with a plan arrives.
 */
#include "billing/screens/billing_desktop_layout.h"

#include "billing/screens/balance_figure.h"
#include "billing/screens/billing_histories.h"
#include "billing/screens/billing_offers.h"
#include "billing/screens/line_clamp_label.h"
#include "billing/screens/storage_usage.h"
#include "localisation/localisation.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::Palette;
using framework::TextStyles;

constexpr BillingLayoutForm kDesktopForm = BillingLayoutForm::desktop;
// In pixels; it caps the chip and, through it, the minimum width asked for the address inside.
constexpr int kChipMaxWidth = 420;

QString desktopText(const framework::Localisation& texts, const char* slug) {
    return texts.tr(billingKey(kDesktopForm, slug));
}

// Callers cast the layout back to QVBoxLayout, so it must stay one. Margins and spacing are zeroed
// because the style would otherwise supply its own.
QWidget* plainColumn(QWidget* parent = nullptr) {
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

} // namespace

// texts is kept by reference and must outlive the layout. header reads m_texts and banner places
// m_balance and m_storage, so both are called from the body, once the initialiser list has set
// these members.
BillingDesktopLayout::BillingDesktopLayout(const framework::Localisation& texts, HistoryTabController& tabs,
                                           BillingActions actions, const QString& userEmail, bool isAdmin,
                                           SubscriptionCard::Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_balance(new BalanceFigure(texts, kDesktopForm))
    , m_storage(new StorageUsage(texts, kDesktopForm))
    , m_offers(new BillingOffers(texts, kDesktopForm, actions))
    , m_subscription(new SubscriptionCard(texts, kDesktopForm, std::move(clock)))
    , m_histories(new BillingHistories(texts, kDesktopForm, tabs)) {
    setObjectName(QStringLiteral("billingDesktopLayout"));
    // The slot holds its own copy of the cancel function, since actions is gone when the
    // constructor returns. An empty function is skipped because calling one throws.
    connect(m_subscription, &SubscriptionCard::cancelRequested, this, [cancel = actions.cancelSubscription] {
        if (cancel) {
            cancel();
        }
    });

    auto* page = plainColumn();
    page->setObjectName(QStringLiteral("billingDesktopPage"));
    // QWidget::layout() gives a plain QLayout, which has no addSpacing or addStretch, hence the
    // casts here and below.
    auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
    pageLayout->setContentsMargins(40, 40, 40, 40);
    pageLayout->addWidget(header(userEmail));
    pageLayout->addSpacing(30);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(40);
    auto* left = plainColumn();
    left->setObjectName(QStringLiteral("billingDesktopLeftColumn"));
    left->layout()->addWidget(banner());
    static_cast<QVBoxLayout*>(left->layout())->addSpacing(36);
    left->layout()->addWidget(m_offers);
    static_cast<QVBoxLayout*>(left->layout())->addStretch(1);
    auto* right = plainColumn();
    right->setObjectName(QStringLiteral("billingDesktopRightColumn"));
    // The wrapper's bottom margin of 30 is the gap above the histories. Hiding the wrapper rather
    // than the card removes the gap as well, so the histories move up to the top of the column.
    auto* subscriptionBlock = plainColumn();
    subscriptionBlock->layout()->setContentsMargins(0, 0, 0, 30);
    subscriptionBlock->layout()->addWidget(m_subscription);
    right->layout()->addWidget(subscriptionBlock);
    right->layout()->addWidget(m_histories);
    static_cast<QVBoxLayout*>(right->layout())->addStretch(1);
    for (QWidget* side : {left, right}) {
        QSizePolicy policy = side->sizePolicy();
        // Ignored takes the columns' size hints out of the reckoning, so the stretch factors 3 and
        // 2 decide the widths: with 1000 px to share, 600 and 400, as long as neither column's
        // minimum width is larger.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        side->setSizePolicy(policy);
    }
    columns->addWidget(left, 3);
    columns->addWidget(right, 2);
    pageLayout->addLayout(columns);
    // Spare height gathers at the bottom when the page is shorter than the view.
    pageLayout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("billingDesktopScroll"));
    // The page follows the viewport's width. With the horizontal bar off, anything added to the
    // page must be able to shrink to that width, or its right side would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #billingDesktopPage { background: %1; }").arg(Palette::paper.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new shell::DesktopSidebar(texts, sidebarIndex, userEmail, isAdmin));
    row->addWidget(scroll, 1);
    // This works only after the card was added to its wrapper, because parentWidget() is that
    // wrapper from then on.
    m_subscription->parentWidget()->hide();
}

// Returns a widget without a parent, which the page layout adopts. The titles take the stretch, so
// the chip stays at the far end of the row.
QWidget* BillingDesktopLayout::header(const QString& userEmail) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("billingDesktopHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(framework::textLabel(QStringLiteral("billingDesktopTitle"),
                                           desktopText(m_texts, "abonnements_ressources"),
                                           TextStyles::pageHeading(), Palette::ink));
    titles->addWidget(framework::textLabel(QStringLiteral("billingDesktopSubtitle"),
                                           desktopText(m_texts, "gerez_vos_credits_de_preuve"),
                                           TextStyles::body(), Palette::mutedText));
    row->addLayout(titles, 1);

    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("billingDesktopEmailChip"));
    chip->setMaximumWidth(kChipMaxWidth);
    chip->setStyleSheet(QStringLiteral("#billingDesktopEmailChip { background: %1; border: 1px solid %2;"
                                       " border-radius: 14px; }")
                            .arg(Palette::white.name(), Palette::planCardBorder.name()));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(14, 8, 16, 8);
    chipRow->setSpacing(8);
    auto* icon = framework::textLabel(QStringLiteral("billingDesktopEmailIcon"), QStringLiteral("✉"),
                                      TextStyles::body(), Palette::gold);
    icon->setWordWrap(false);
    chipRow->addWidget(icon, 0, Qt::AlignTop);
    // An address has no spaces: it wraps anywhere once wider than the chip.
    auto* email = new LineClampLabel(QStringLiteral("billingDesktopEmail"), userEmail, TextStyles::label(),
                                     Palette::ink, 0);
    // An address measured at 200 px asks for 200, one at 500 px for 420 - 60 = 360; the remainder
    // is left for what stands beside it in the chip.
    email->setMinimumWidth(std::min(fontMetrics().horizontalAdvance(userEmail), kChipMaxWidth - 60));
    chipRow->addWidget(email, 1);
    row->addWidget(chip, 0, Qt::AlignTop);
    return header;
}

// Moves the existing balance and storage widgets into a new frame, so it is meant to be called
// once: a second call would take them out of the first banner.
QWidget* BillingDesktopLayout::banner() {
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("billingDesktopBanner"));
    // The id selector keeps the background and the radius to the frame; a rule without a selector
    // would reach the widgets inside too.
    banner->setStyleSheet(QStringLiteral("#billingDesktopBanner { background: %1; border-radius: 20px; }")
                              .arg(Palette::billingBanner.name()));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(28, 26, 28, 26);
    row->setSpacing(24);
    row->addWidget(m_balance, 4);
    auto* line = new QWidget;
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::billingBannerLine.name()));
    row->addWidget(line);
    row->addWidget(m_storage, 5);
    return banner;
}

// May be called again for each new snapshot. Without a plan the card is hidden and not updated, so
// it keeps its former profile unseen until a plan comes back.
void BillingDesktopLayout::setBillingInfo(const BillingInfo& info) {
    m_balance->setCredits(info.profile.credits);
    m_storage->setProfile(info.profile);
    m_offers->refresh();
    m_subscription->parentWidget()->setVisible(info.profile.plan.has_value());
    if (info.profile.plan) {
        m_subscription->setProfile(info.profile);
    }
    m_histories->setBillingInfo(info);
}

// setBillingInfo does not call this, so the caller must itself pass false when the checkout ends.
void BillingDesktopLayout::setCheckoutInProgress(bool inProgress) {
    m_offers->setCheckoutInProgress(inProgress);
    m_subscription->setCheckoutInProgress(inProgress);
}

} // namespace quorvantis::billing

#include "moc_billing_desktop_layout.cpp"
