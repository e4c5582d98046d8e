/*
 * Shows the account list with its search field, plan chips and sort menu. User input is not
 * applied here: each control passes its new value to a handler, and the list changes when
 * showAccounts() is called with the records and the three current criteria. That call brings the
 * controls in line with the criteria and refills the card layout. Cards are created on first need
 * and kept per record, so hiding and reordering them builds nothing anew.
 */
#include "dashboards/admin/admin_accounts_section.h"

#include "dashboards/admin/admin_account_card.h"
#include "dashboards/admin/admin_glyph_icon.h"
#include "dashboards/admin/admin_plan_label.h"
#include "dashboards/admin/admin_text.h"
#include "dashboards/admin/visible_accounts.h"
#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "theme/palette.h"
#include "widgets/icon_badge.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

using framework::Palette;

QIcon searchIcon() {
    return QIcon(adminGlyphIcon(shell::SidebarGlyph::hashVerifier, Palette::adminGrey, 18));
}

QIcon clearIcon() {
    // At a device pixel ratio of 2, the 36-pixel pixmap measures 18 by 18 logical units. The ratio
    // is set before the painter opens, so the cross from 5 to 13 is in logical units and sits
    // centred, 5 from each side.
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(2);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::adminGrey, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 5), QPointF(13, 13));
    painter.drawLine(QPointF(13, 5), QPointF(5, 13));
    return QIcon(pixmap);
}

} // namespace

// The chips are created in this order and styleChips() pairs them with it by index. The values
// also go to the filter handler as they are.
const char* const AdminAccountsSection::kPlanFilters[4] = {"all", "dax_torel", "velmore", "tarsil"};

// The first part is the key exchanged with the handler and showAccounts(), the second the
// translation key of the menu's label.
const std::pair<const char*, const char*> AdminAccountsSection::kSortKeys[7] = {
    {"date_desc", "ui.admin_dashboard_screen.creation_recents"},
    {"date_asc", "ui.admin_dashboard_screen.creation_anciens"},
    {"email_asc", "ui.admin_dashboard_screen.email_a_z"},
    {"email_desc", "ui.admin_dashboard_screen.email_z_a"},
    {"balance_desc", "ui.admin_dashboard_screen.solde_qrv_max"},
    {"storage_desc", "ui.admin_dashboard_screen.stockage_max"},
    {"price_desc", "ui.admin_dashboard_screen.tarif_max"},
};

// The localisation object is kept by reference and must outlive the section. The card layout
// starts empty, and both the count and the empty notice wait for the first showAccounts() to be
// set properly.
AdminAccountsSection::AdminAccountsSection(const framework::Localisation& localisation, Handlers handlers,
                                           QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_handlers(std::move(handlers)) {
    setObjectName(QStringLiteral("adminAccountsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(controls());
    column->addWidget(titleRow());
    QFrame* empty = AdminText::card(QStringLiteral("adminAccountsEmpty"), 20);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(20, 28, 20, 28);
    emptyColumn->setSpacing(10);
    auto* emptyIcon = new framework::IconBadge(QStringLiteral("?"), 40, Palette::paper, Palette::adminGrey);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    QLabel* emptyText =
        AdminText::label(QStringLiteral("adminAccountsEmptyText"),
                         localisation.tr("ui.admin_dashboard_screen.aucun_compte_ne_correspond_a"), 14,
                         QFont::Normal, Palette::adminDarkGrey);
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyText->setWordWrap(true);
    emptyColumn->addWidget(emptyText);
    m_empty = empty;
    column->addWidget(m_empty);
    m_cards = new QVBoxLayout();
    m_cards->setSpacing(10);
    column->addLayout(m_cards);
}

// Builds the search field, chips and sort menu. Every handler is tested before its call, so a
// section whose owner leaves some unset still works, with those controls reporting nothing.
QWidget* AdminAccountsSection::controls() {
    QFrame* card = AdminText::card(QStringLiteral("adminAccountsControls"), 24);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("adminAccountSearch"));
    m_search->setPlaceholderText(m_localisation.tr("ui.admin_dashboard_screen.rechercher_par_adresse_email"));
    m_search->setMinimumHeight(44);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1.5px solid transparent; "
                                           "border-radius: 14px; padding: 0 8px; color: %2; }"
                                           " QLineEdit:focus { border: 1.5px solid %3; }")
                                .arg(Palette::paper.name(), Palette::ink.name(), Palette::gold.name()));
    m_search->addAction(searchIcon(), QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(clearIcon(), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("adminAccountSearchClear"));
    // showAccounts() shows the clear button once the search text it receives is not empty.
    m_clear->setVisible(false);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_handlers.setAccountSearch) {
            m_handlers.setAccountSearch(text);
        }
    });
    // Clearing the field emits textChanged when there was text, so the handler above learns of it
    // by the same path as typing.
    connect(m_clear, &QAction::triggered, this, [this] { m_search->clear(); });
    column->addWidget(m_search);
    column->addWidget(AdminText::label(QStringLiteral("adminPlanFilterLabel"),
                                       m_localisation.tr("ui.admin_dashboard_screen.filtrer_par_abonnement"),
                                       13, QFont::Bold, Palette::adminDarkGrey));
    auto* chips = new QWidget();
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    for (const char* filter : kPlanFilters) {
        const QString value = QString::fromLatin1(filter);
        auto* chip = new QPushButton(adminPlanLabel(m_localisation, value));
        chip->setObjectName(QStringLiteral("adminPlanChip_") + value);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(34);
        // The value is captured by copy, so each chip reports its own plan after the loop has
        // ended.
        connect(chip, &QPushButton::clicked, this, [this, value] {
            if (m_handlers.setPlanFilter) {
                m_handlers.setPlanFilter(value);
            }
        });
        chipRow->addWidget(chip);
        m_chips.push_back(chip);
    }
    chipRow->addStretch();
    auto* chipScroll = new QScrollArea();
    chipScroll->setObjectName(QStringLiteral("adminPlanChips"));
    chipScroll->setWidget(chips);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height comes from the size hint of the filled row, so this must follow the loop that
    // adds the chips.
    chipScroll->setFixedHeight(chips->sizeHint().height() + 4);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // QScrollArea::setWidget() turns the widget's background filling on, so switching it off only
    // works after that call.
    chips->setAutoFillBackground(false);
    column->addWidget(chipScroll);
    auto* sortRow = new QHBoxLayout();
    sortRow->addWidget(AdminText::label(QStringLiteral("adminSortLabel"),
                                        m_localisation.tr("ui.admin_dashboard_screen.trier_la_liste_par"), 13,
                                        QFont::Bold, Palette::adminDarkGrey),
                       1);
    m_sort = new QComboBox();
    m_sort->setObjectName(QStringLiteral("adminSortMenu"));
    for (const auto& [key, label] : kSortKeys) {
        // The key travels as item data, which keeps the handler and showAccounts() independent of
        // the translated label.
        m_sort->addItem(m_localisation.tr(label), QString::fromLatin1(key));
    }
    m_sort->setStyleSheet(
        QStringLiteral("QComboBox { background: %1; border: 1px solid %2; border-radius: 12px; "
                       "padding: 6px 12px; color: %3; }")
            .arg(Palette::paper.name(), Palette::hubBorder.name(), Palette::ink.name()));
    // The activated signal is sent for a user's choice only. The setCurrentIndex() call in
    // showAccounts() therefore does not come back here as a new sort request.
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        if (m_handlers.setSortKey) {
            m_handlers.setSortKey(m_sort->itemData(index).toString());
        }
    });
    sortRow->addWidget(m_sort);
    column->addLayout(sortRow);
    return card;
}

QWidget* AdminAccountsSection::titleRow() {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    QLabel* title =
        AdminText::label(QStringLiteral("adminAccountsTitle"),
                         m_localisation.tr("ui.admin_dashboard_screen.comptes_clients_quotas_qrv"), 16,
                         QFont::Bold, Palette::ink);
    title->setWordWrap(true);
    layout->addWidget(title, 1);
    m_count = AdminText::label(QStringLiteral("adminAccountsCount"), QString(), 13, QFont::Bold,
                               Palette::adminGrey);
    layout->addWidget(m_count);
    return row;
}

// Restyles every chip on each call, so the one selected before loses its dark ground. A filter
// that matches none of the known values leaves them all unselected.
void AdminAccountsSection::styleChips(const QString& planFilter) {
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const bool selected = planFilter == QLatin1String(kPlanFilters[i]);
        m_chips[i]->setStyleSheet(
            selected
                ? QStringLiteral("QPushButton { background: %1; border: 1px solid %1; color: %2; "
                                 "font-weight: bold; border-radius: 17px; padding: 0 16px; }")
                      .arg(Palette::ink.name(), Palette::white.name())
                : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3; "
                                 "font-weight: bold; border-radius: 17px; padding: 0 16px; }")
                      .arg(Palette::paper.name(), Palette::hubBorder.name(), Palette::adminDarkGrey.name()));
        // Records the state on the button as a dynamic property, where it can be read without
        // parsing the style sheet.
        m_chips[i]->setProperty("selected", selected);
    }
}

// Returns the record's card, creating it the first time. Cards are found by the record's address,
// so the records must stay in place between calls; a different record at a known address would get
// the old card. The number counts only at creation, and an existing card keeps its name.
AdminAccountCard* AdminAccountsSection::cardFor(AdminAccount& account, int number) {
    const auto found = m_cardsByRecord.find(&account);
    if (found != m_cardsByRecord.end()) {
        return found->second;
    }
    // The callback captures this section, which is also made the card's parent, so the card does
    // not outlive it.
    auto* card = new AdminAccountCard(m_localisation, account, number,
                                      [this](AdminAccount& adjusted, const PlanAdjustment& values) {
                                          applyPlanAdjustment(adjusted, values);
                                      });
    card->setParent(this);
    m_cardsByRecord.emplace(&account, card);
    return card;
}

// Brings controls, count and cards in line with the given criteria. The span must cover the stored
// records themselves, not a temporary copy, because the cards keep references to its elements.
void AdminAccountsSection::showAccounts(std::span<AdminAccount> accounts, const QString& accountSearch,
                                        const QString& planFilter, const QString& sortKey) {
    // Text that already matches is left alone, since setText() would move the cursor to the end
    // while the user types. When it differs, the blocker keeps the change from reaching the search
    // handler as if it had been typed.
    if (m_search->text() != accountSearch) {
        const QSignalBlocker blocker(m_search);
        m_search->setText(accountSearch);
    }
    m_clear->setVisible(!accountSearch.isEmpty());
    styleChips(planFilter);
    // A sort key that is not in the menu leaves the current choice as it was.
    for (int i = 0; i < m_sort->count(); ++i) {
        if (m_sort->itemData(i).toString() == sortKey) {
            m_sort->setCurrentIndex(i);
        }
    }
    const std::vector<AdminAccount*> visible = visibleAccounts(accounts, accountSearch, planFilter, sortKey);
    m_count->setText(m_localisation.tr("ui.admin_dashboard_screen.trouve_s",
                                       {{QStringLiteral("length"), QString::number(visible.size())}}));
    // Out of the layout from the end, which costs nothing per card; the visible ones go back in order.
    while (m_cards->count() > 0) {
        // takeAt() hands over the layout item, which has to be deleted here. That frees the item
        // only; the card widget lives on in m_cardsByRecord.
        delete m_cards->takeAt(m_cards->count() - 1);
    }
    // Leaving the layout does not hide a widget, so the cards of the previous call are hidden
    // before the new selection is shown.
    for (AdminAccountCard* card : m_shown) {
        card->hide();
    }
    m_shown.clear();
    for (AdminAccount* account : visible) {
        // The number is the record's place in the span, not in the sorted list: the third record
        // becomes "adminAccountCard3" even when it is shown first.
        AdminAccountCard* card = cardFor(*account, int(account - accounts.data()) + 1);
        // A reused card still shows the values of its last refresh, so it is brought up to date
        // before it appears.
        card->refresh();
        m_cards->addWidget(card);
        // A card that was hidden above, or has just been given its parent, stays invisible until
        // it is shown explicitly.
        card->setVisible(true);
        m_shown.push_back(card);
    }
    m_empty->setVisible(visible.empty());
}

// Passes the values on to the handler, which does the writing, and then confirms with a message in
// the window. This method does not refresh the card itself.
void AdminAccountsSection::applyPlanAdjustment(AdminAccount& account, const PlanAdjustment& values) {
    // Copied before the handler changes the record, so the message names the address the account
    // had when the adjustment was made.
    const QString email = account.email;
    QWidget* host = window();
    if (m_handlers.writePlanAdjustment) {
        m_handlers.writePlanAdjustment(account, values);
    }
    framework::SnackBar::Options options;
    options.background = Palette::successGreen;
    framework::SnackBar::showOn(
        *host,
        m_localisation.tr("ui.admin_dashboard_screen.allocations_et_tarifs_modifies_avec",
                          {{QStringLiteral("email"), email}}),
        options);
}

} // namespace quorvantis::dashboards

#include "moc_admin_accounts_section.cpp"
