/*
 * Shows consumptions and purchases under two tabs, with the selected index held by a
 * HistoryTabController outside the widget. A click on a tab goes to the controller, whose
 * indexChanged then moves both the bar and the pages. Each page is itself a stack of an empty
 * message and a list; setBillingInfo fills the two models and chooses which of the two each page
 * shows.
 */
#include "billing/screens/billing_histories.h"

#include "billing/screens/billing_history_delegate.h"
#include "billing/screens/billing_history_model.h"
#include "billing/screens/history_tab_controller.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QListView>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::Palette;

// In pixels; the lists scroll inside this fixed height, so a long history does not lengthen the
// billing page.
constexpr int kDesktopViewHeight = 320;
constexpr int kMobileViewHeight = 300;

// The transparent border on unselected tabs holds the place of the gold one, so the text does not
// shift when a tab is selected.
QString tabBarStyle() {
    return QStringLiteral(
               "QTabBar::tab { background: transparent; color: %1; padding: 10px 16px; border: none;"
               " border-bottom: 2px solid transparent; }"
               " QTabBar::tab:selected { color: %2; font-weight: bold; border-bottom: 2px solid %3; }")
        .arg(Palette::mutedText.name(), Palette::ink.name(), Palette::gold.name());
}

} // namespace

// listView runs from the initialiser list and reads m_form, so m_form must be declared before the
// two lists, and each model before the list that shows it.
BillingHistories::BillingHistories(const framework::Localisation& texts, BillingLayoutForm form,
                                   HistoryTabController& tabs, QWidget* parent)
    : QFrame(parent)
    , m_form(form)
    , m_tabBar(new QTabBar)
    , m_pages(new QStackedWidget)
    , m_consumptions(new BillingHistoryModel(BillingHistoryModel::Kind::consumptions, form, texts, this))
    , m_purchases(new BillingHistoryModel(BillingHistoryModel::Kind::purchases, form, texts, this))
    , m_consumptionList(listView(billingName(form, "ConsumptionList"), m_consumptions))
    , m_purchaseList(listView(billingName(form, "PurchaseList"), m_purchases)) {
    setObjectName(billingName(form, "Histories"));
    const bool desktop = form == BillingLayoutForm::desktop;
    if (desktop) {
        // The selector is built from objectName(), so the name has to be set before this.
        setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                          .arg(objectName(), Palette::white.name(), Palette::planCardBorder.name()));
    }
    m_tabBar->setObjectName(billingName(form, "HistoryTabs"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(true);
    m_tabBar->setStyleSheet(tabBarStyle());
    m_tabBar->addTab(texts.tr(billingKey(form, "consommations")));
    m_tabBar->addTab(texts.tr(billingKey(form, "historique_d_achats")));
    m_pages->setObjectName(billingName(form, "HistoryPages"));
    m_pages->setFixedHeight(desktop ? kDesktopViewHeight : kMobileViewHeight);
    // Pages are added in the order of the tabs, consumptions at 0 and purchases at 1, because a
    // single index drives both.
    m_pages->addWidget(tabPage(m_consumptionList, billingName(form, "ConsumptionsEmpty"),
                               texts.tr(billingKey(form, desktop ? "aucune_notarisation_effectuee"
                                                                 : "aucune_notarisation_effectuee_pour_le")),
                               &m_consumptionStack));
    m_pages->addWidget(tabPage(
        m_purchaseList, billingName(form, "PurchasesEmpty"),
        texts.tr(billingKey(form, desktop ? "aucun_achat_enregistre" : "aucun_achat_enregistre_pour_le")),
        &m_purchaseStack));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(desktop ? 16 : 0, desktop ? 8 : 0, desktop ? 16 : 0, desktop ? 16 : 0);
    layout->setSpacing(12);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_pages);

    const auto select = [this](int index) {
        m_tabBar->setCurrentIndex(index);
        m_pages->setCurrentIndex(index);
    };
    // The starting index is applied before the connections exist, so it is not sent back to the
    // controller.
    select(tabs.index());
    connect(&tabs, &HistoryTabController::indexChanged, this, select);
    // The loop ends at the bar, which emits currentChanged only when its index differs. On a click
    // on tab 1 the bar is already at 1 when the controller's signal returns, so only the pages
    // still have to move.
    connect(m_tabBar, &QTabBar::currentChanged, &tabs, &HistoryTabController::setIndex);
}

QListView* BillingHistories::listView(const QString& objectName, BillingHistoryModel* model) {
    auto* list = new QListView;
    list->setObjectName(objectName);
    list->setModel(model);
    // setItemDelegate does not take ownership; the list as parent deletes the delegate. The models
    // belong to this widget instead.
    list->setItemDelegate(new BillingHistoryDelegate(m_form, list));
    // Every row is as high as the next: the view lays out only what it shows.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the rows at one width on the desktop, whether or not the
    // history overflows.
    list->setVerticalScrollBarPolicy(m_form == BillingLayoutForm::desktop ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAsNeeded);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return list;
}

// The new stack is both returned, to be placed as a page, and written through the pointer, so that
// it can be switched later. The message is added first and is therefore what shows before any data
// arrives.
QWidget* BillingHistories::tabPage(QListView* list, const QString& emptyName, const QString& emptyText,
                                   QStackedWidget** stack) {
    *stack = new QStackedWidget;
    auto* empty =
        framework::textLabel(emptyName, emptyText, framework::TextStyles::body(), Palette::mutedText);
    empty->setAlignment(Qt::AlignCenter);
    (*stack)->addWidget(empty);
    (*stack)->addWidget(list);
    return *stack;
}

void BillingHistories::setBillingInfo(const BillingInfo& info) {
    // Both models get the whole info; the kind given to each at construction tells them apart.
    m_consumptions->setHistory(info);
    m_purchases->setHistory(info);
    // Index 0 is the message and 1 the list, in the order tabPage adds them. Each tab is decided
    // alone: with purchases but no consumptions, one shows its message and the other its rows.
    m_consumptionStack->setCurrentIndex(info.consumptions.empty() ? 0 : 1);
    m_purchaseStack->setCurrentIndex(info.purchases.empty() ? 0 : 1);
}

} // namespace quorvantis::billing

#include "moc_billing_histories.cpp"
