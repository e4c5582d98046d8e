/*
 * Shows the local records as a searchable list of cards that grows as it is scrolled. setRecords
 * stores the list, applySearch turns it into m_matches, and showPage puts the first of those
 * matches into the layout through cardFor, which makes a card on first use. Cards stay in m_cards
 * when a search takes them out of the list, so they can be reused until their record changes or
 * goes. Since m_matches holds positions in m_records, a change of records must be followed by
 * applySearch before another page is shown.
 */
#include "vault/screens/vault_archives_tab.h"

#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/clear_text_controller.h"
#include "vault/screens/vault_view_values.h"
#include "widgets/progress_button.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::vault {

namespace {

using framework::Palette;
using framework::TextStyles;
using framework::translationKey;

// The text label goes back through text, which must not be null, so the caller can fill it later.
// The labels' names derive from name: vaultNoResult gives vaultNoResultTitle and
// vaultNoResultText.
QWidget* messageBlock(const QString& name, const QString& title, QLabel** text) {
    auto* block = new QWidget();
    block->setObjectName(name);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(24, 48, 24, 48);
    column->setSpacing(6);
    auto* heading =
        framework::textLabel(name + QStringLiteral("Title"), title, TextStyles::title(), Palette::ink);
    heading->setAlignment(Qt::AlignHCenter);
    *text = framework::textLabel(name + QStringLiteral("Text"), QString(), TextStyles::body(),
                                 Palette::mutedText);
    (*text)->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    column->addWidget(*text);
    return block;
}

} // namespace

VaultArchivesTab::VaultArchivesTab(VaultForm form, const framework::Localisation& localisation,
                                   VaultProofCard::Actions actions, std::function<void()> restore,
                                   QWidget* parent)
    : QWidget(parent)
    , m_form(form)
    , m_localisation(localisation)
    , m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("vaultArchivesTab"));
    const bool mobile = form == VaultForm::mobile;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(mobile ? 16 : 32, 16, mobile ? 16 : 32, 0);
    column->setSpacing(12);

    // On the desktop form the banner, its text and its button stay null, so code touching them
    // must test first, as setMissing does.
    if (mobile) {
        m_banner = new QWidget();
        m_banner->setObjectName(QStringLiteral("vaultRestoreBanner"));
        m_banner->setAttribute(Qt::WA_StyledBackground);
        m_banner->setStyleSheet(QStringLiteral("#vaultRestoreBanner { background: %1; border: 1px solid %2; "
                                               "border-radius: 12px; }")
                                    .arg(Palette::paleAmber.name(), Palette::gold.name()));
        auto* bannerRow = new QHBoxLayout(m_banner);
        bannerRow->setContentsMargins(14, 12, 14, 12);
        auto* texts = new QVBoxLayout();
        texts->addWidget(
            framework::textLabel(QStringLiteral("vaultRestoreBannerTitle"),
                                 localisation.tr("ui.local_vault_screen.preuves_cloud_disponibles"),
                                 TextStyles::label(), Palette::ink));
        m_bannerText = framework::textLabel(QStringLiteral("vaultRestoreBannerText"), QString(),
                                            TextStyles::caption(), Palette::mutedText);
        texts->addWidget(m_bannerText);
        bannerRow->addLayout(texts, 1);
        m_restore = new framework::ProgressButton(QStringLiteral("vaultRestoreButton"),
                                                  localisation.tr("ui.local_vault_screen.restaurer"));
        connect(m_restore, &QPushButton::clicked, this, [restore] { restore(); });
        bannerRow->addWidget(m_restore, 0, Qt::AlignVCenter);
        m_banner->hide();
        column->addWidget(m_banner);
    }

    m_searchRow = new QWidget();
    m_searchRow->setObjectName(QStringLiteral("vaultSearchRow"));
    auto* searchLine = new QHBoxLayout(m_searchRow);
    searchLine->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("vaultSearchField"));
    m_search->setPlaceholderText(localisation.tr(
        formKey(form, translationKey("ui.local_vault_screen.rechercher_par_titre_ou_description"),
                translationKey("ui.local_vault_desktop_layout.rechercher_par_titre_ou_description"))));
    m_clear = new QToolButton();
    m_clear->setObjectName(QStringLiteral("vaultSearchClear"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    m_clear->hide();
    searchLine->addWidget(m_search, 1);
    searchLine->addWidget(m_clear);
    column->addWidget(m_searchRow);
    connect(m_clear, &QToolButton::clicked, this, [this] { clearTextController(m_search); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { applySearch(); });

    // This text is fixed, so a local pointer is enough; the no-result text quotes the query and
    // keeps its label in a member.
    QLabel* emptyText = nullptr;
    m_empty = messageBlock(
        QStringLiteral("vaultEmptyState"),
        localisation.tr(formKey(form, translationKey("ui.local_vault_screen.aucune_archive_locale"),
                                translationKey("ui.local_vault_desktop_layout.aucune_archive_locale"))),
        &emptyText);
    emptyText->setText(localisation.tr(
        formKey(form, translationKey("ui.local_vault_screen.les_preuves_que_vous_generez"),
                translationKey("ui.local_vault_desktop_layout.les_preuves_generees_apparaitront_ici"))));
    m_noResult =
        messageBlock(QStringLiteral("vaultNoResult"),
                     localisation.tr(formKey(form, translationKey("ui.local_vault_screen.aucun_resultat"),
                                             translationKey("ui.local_vault_desktop_layout.aucun_resultat"))),
                     &m_noResultText);
    column->addWidget(m_empty);
    column->addWidget(m_noResult);

    m_list = new QWidget();
    m_list->setObjectName(QStringLiteral("vaultProofList"));
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 16);
    m_listColumn->setSpacing(10);
    // This stretch stays the last item of the layout: three cards give a count of 4. The loops
    // over the list rely on it, and cards must be inserted before it.
    m_listColumn->addStretch();
    m_scroll = new QScrollArea();
    m_scroll->setObjectName(QStringLiteral("vaultArchivesScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(mobile ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_list);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Within 200 px of the end, one more page is asked for: 75 matches show 30, then 60, then
        // 75, after which the first test stops further calls.
        if (m_shownCount < m_matches.size() && value >= m_scroll->verticalScrollBar()->maximum() - 200) {
            showPage(m_shownCount + kPageSize);
        }
    });
    // The list shows the page's own background, which setWidget would paint over.
    m_list->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    // When the scroll area is hidden, this stretch takes the spare height and keeps the message at
    // the top.
    column->addStretch();
    applySearch();
}

void VaultArchivesTab::setRecords(const std::vector<notarisation::NotarisationRecord>& records) {
    // Returning here also saves the scroll position and the pages already loaded, which
    // applySearch would reset.
    if (records == m_records) {
        return;
    }
    m_records = records;
    // Cards of proofs that changed or left the list are made again when they are next shown.
    QHash<QString, VaultProofCard*> kept;
    for (const auto& record : m_records) {
        // Taking cards out by fingerprint leaves in m_cards only those whose proof is gone from
        // the new list, and qDeleteAll then removes them. A changed record loses its card at once;
        // for a record without a card, deleting null does nothing.
        VaultProofCard* card = m_cards.take(record.fileHash);
        if (card != nullptr && card->record() == record) {
            kept.insert(record.fileHash, card);
        } else {
            delete card;
        }
    }
    // Qt drops a deleted widget from its layout, so showPage meets no dead cards.
    qDeleteAll(m_cards);
    m_cards = kept;
    applySearch();
}

VaultProofCard* VaultArchivesTab::cardFor(const notarisation::NotarisationRecord& record) {
    // The reference is the hash slot itself, so the assignment below stores the card. m_cards must
    // not gain or lose entries while it is held.
    VaultProofCard*& card = m_cards[record.fileHash];
    if (card == nullptr) {
        card = new VaultProofCard(m_form, record, m_localisation, m_actions);
        // render reached only the cards that existed then, so a new one is given the last state
        // here.
        card->render(m_state);
    }
    return card;
}

std::vector<VaultProofCard*> VaultArchivesTab::shownCards() const {
    std::vector<VaultProofCard*> cards;
    // The last item is the stretch, which has no widget; the others are cards put there by
    // showPage, so the cast holds.
    for (int i = 0; i < m_listColumn->count() - 1; ++i) {
        cards.push_back(static_cast<VaultProofCard*>(m_listColumn->itemAt(i)->widget()));
    }
    return cards;
}

void VaultArchivesTab::setMissing(int missing, bool syncing) {
    if (m_banner == nullptr) {
        return;
    }
    m_banner->setVisible(missing > 0);
    m_bannerText->setText(m_localisation.tr("ui.local_vault_screen.preuve_s_chiffree_s_zero",
                                            {{QStringLiteral("count"), QString::number(missing)}}));
    m_restore->setLoading(syncing);
}

void VaultArchivesTab::render(const VaultScreenState& state) {
    m_state = state;
    // Cards out of the list are updated too, because showPage puts them back without rendering
    // them again.
    for (VaultProofCard* card : std::as_const(m_cards)) {
        card->render(state);
    }
}

void VaultArchivesTab::applySearch() {
    const QString query = vault_view::searchQuery(m_search->text());
    m_clear->setVisible(!m_search->text().isEmpty());
    const bool empty = m_records.empty();
    // The narrow screen shows only its empty state when there is nothing; the desktop keeps its search.
    m_searchRow->setVisible(!empty || m_form == VaultForm::desktop);
    m_empty->setVisible(empty);
    m_matches.clear();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (vault_view::matches(m_records[i], query)) {
            m_matches.push_back(i);
        }
    }
    m_shownCount = 0;
    showPage(kPageSize);
    m_scroll->verticalScrollBar()->setValue(0);
    // One of three states results: no records shows m_empty, records without a match show
    // m_noResult, and matches show the scroll area.
    const bool noResult = !empty && m_matches.empty();
    m_noResult->setVisible(noResult);
    if (noResult) {
        m_noResultText->setText(m_localisation.tr(
            formKey(m_form, translationKey("ui.local_vault_screen.aucune_preuve_ne_correspond_a"),
                    translationKey("ui.local_vault_desktop_layout.aucune_preuve_ne_correspond_a")),
            {{QStringLiteral("query"), query}}));
    }
    m_scroll->setVisible(!m_matches.empty());
}

// count is the total wanted from the start, not an addition: with 75 matches, a request for 90 is
// cut to 75. Cards already in the right place are left alone.
void VaultArchivesTab::showPage(std::size_t count) {
    const std::size_t wanted = std::min(count, m_matches.size());
    m_list->setUpdatesEnabled(false);
    // Only the first matches are in the list; scrolling to its end brings the next ones.
    std::vector<VaultProofCard*> page;
    page.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
        page.push_back(cardFor(m_records[m_matches[i]]));
    }
    // Going backwards keeps the lower indices valid while items are taken out. With cards 1, 2, 3
    // shown and 1, 4, 3 wanted, only 2 is removed.
    for (int i = m_listColumn->count() - 2; i >= 0; --i) {
        QWidget* shown = m_listColumn->itemAt(i)->widget();
        if (i >= int(page.size()) || page[std::size_t(i)] != shown) {
            // takeAt passes on ownership of the layout item, not of the card: the card is hidden,
            // stays a child of m_list and waits in m_cards.
            delete m_listColumn->takeAt(i);
            shown->hide();
        }
    }
    // In the same example, index 1 now holds card 3, so card 4 is inserted there and card 3 moves
    // on to index 2, where it matches. Past the last card item is null, so the insertion lands
    // just before the stretch.
    for (std::size_t i = 0; i < page.size(); ++i) {
        QLayoutItem* item = int(i) < m_listColumn->count() - 1 ? m_listColumn->itemAt(int(i)) : nullptr;
        if (item == nullptr || item->widget() != page[i]) {
            m_listColumn->insertWidget(int(i), page[i]);
            // An explicit hide survives insertion into a layout, so a reused card must be shown
            // again.
            page[i]->show();
        }
    }
    m_shownCount = wanted;
    m_list->setUpdatesEnabled(true);
}

} // namespace quorvantis::vault

#include "moc_vault_archives_tab.cpp"
