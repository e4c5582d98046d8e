/*
 * Builds the narrow explorer's widgets once, then redraws them from NotarisationHubState whenever
 * that state emits changed. Clicks on the sort chip, the crumbs and the folder tiles call the
 * state or open a dialog, and the new values come back through render(), which refreshes counts,
 * chips, breadcrumb, folders and proofs in that order. The builders titleBar(), body(),
 * filterRow() and proofArea() fill the widget pointers that render() uses, so they must run before
 * it. Dialogs, deletions and opened pages are coroutines started with startDetached, since a click
 * handler cannot await them.
 */
#include "notarisation/hub/notarisation_hub_mobile_layout.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "notarisation/hub/clear_rebuilt_layout.h"
#include "notarisation/hub/hub_folder_tile.h"
#include "notarisation/hub/hub_layout_parts.h"
#include "notarisation/hub/hub_proof_delegate.h"
#include "notarisation/hub/hub_proof_model.h"
#include "notarisation/hub/hub_providers.h"
#include "notarisation/hub/hub_stats_card.h"
#include "notarisation/hub/move_folder_dialog.h"
#include "notarisation/hub/notarisation_hub_state.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/page_app_bar.h"
#include "widgets/plain_label.h"
#include "widgets/text_controller.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::notarisation {

using framework::Palette;
using framework::TextStyles;
using Reload = NotarisationHubState::Reload;

namespace {

// Both variants keep a 1 px border, the same radius and the same padding, so a chip does not
// change size or shift its neighbours when it is selected. The selected one reuses %1 for fill and
// border; the other needs %2 for its separate border colour.
QString chipStyle(bool selected) {
    return selected ? QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1; "
                                     "border-radius: 16px; padding: 6px 14px; }")
                          .arg(Palette::ink.name())
                    : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; "
                                     "border-radius: 16px; padding: 6px 14px; }")
                          .arg(Palette::ink.name(), Palette::hubBorder.name());
}

// Wraps a single row so that it scrolls horizontally when it is wider than the page. The scroll
// area takes ownership of content, and is itself returned without a parent: the caller must add it
// to a layout.
QScrollArea* sideways(const QString& objectName, QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(objectName);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height is measured once, here, so content should already hold its widgets: a row with a
    // hint of 34 px gives a fixed 40 px. A row filled later must have its height set again, as
    // renderBreadcrumb() does.
    scroll->setFixedHeight(content->sizeHint().height() + 6);
    // Clears the scroll area and the content inside its viewport, so that the page colour shows
    // through behind the row.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

} // namespace

NotarisationHubMobileLayout::NotarisationHubMobileLayout(framework::state::ProviderContainer& container,
                                                         NotarisationHubState& state, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_state(state) {
    setObjectName(QStringLiteral("notarisationHubMobileLayout"));
    // A plain QWidget does not paint its own background by default; auto-fill makes it use the
    // Window colour set just below.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, Palette::paper);
    setPalette(page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar());
    // The body takes all the height the title bar leaves. body() also creates the lists, chips and
    // stacks that render() reads.
    column->addWidget(body(), 1);
    // The button is a child of the layout widget but is not added to the column, so nothing
    // positions it except placeAnchorButton(), and it can float over the body.
    m_anchorButton = new QPushButton(m_localisation.tr("ui.notarisation_hub_screen.ancrer_preuve"), this);
    m_anchorButton->setObjectName(QStringLiteral("hubAnchorButton"));
    m_anchorButton->setCursor(Qt::PointingHandCursor);
    m_anchorButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 24px; "
                       "padding: 12px 24px; font-weight: bold; }")
            .arg(Palette::ink.name()));
    // The billing refresh is started without being awaited, so the new-proof page does not wait
    // for it. With hubWhenFinished the explorer reloads only if that page returns true; leaving it
    // without a result keeps the present list.
    connect(m_anchorButton, &QPushButton::clicked, this, [this] {
        m_state.refreshBilling();
        framework::startDetached(m_state.newNotarisation(*this, Reload::hubWhenFinished));
    });
    // Connected only after all the widgets exist, because render() dereferences them without null
    // checks. The direct call that follows draws what the state already holds, including changes
    // it signalled before this connection was made.
    connect(&m_state, &NotarisationHubState::changed, this, &NotarisationHubMobileLayout::render);
    render();
}

// Returns a bar without a parent; the constructor's column adopts it. Its texts and the direction
// of the back icon are read once and are not refreshed by render().
QWidget* NotarisationHubMobileLayout::titleBar() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("hubAppBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    auto* back = new QToolButton();
    back->setObjectName(QStringLiteral("hubBack"));
    back->setIcon(framework::PageAppBar::backIcon(QGuiApplication::layoutDirection()));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setAccessibleName(m_localisation.tr("ui.page_app_bar.retour"));
    // The explicit this-> is needed: inside this function the local button named back hides the
    // member function of the same name.
    connect(back, &QToolButton::clicked, this, [this] { this->back(); });
    row->addWidget(back);
    auto* title = new framework::PlainLabel(m_localisation.tr("ui.notarisation_hub_screen.explorateur_zk"));
    title->setObjectName(QStringLiteral("hubTitle"));
    title->setFont(TextStyles::title());
    // The stretch gives the title the spare width, which pushes the new-folder button to the far
    // edge.
    row->addWidget(title, 1);
    auto* newFolderButton = hub_layout_parts::newFolderButton(
        QStringLiteral("hubNewFolder"), m_localisation.tr("ui.notarisation_hub_screen.creer_un_dossier"), 40,
        QStringLiteral("QToolButton { background: %1; color: white; border-radius: 20px; "
                       "font-size: 22px; font-weight: bold; }")
            .arg(Palette::gold.name()));
    connect(newFolderButton, &QToolButton::clicked, this, [this] { framework::startDetached(newFolder()); });
    row->addWidget(newFolderButton);
    return bar;
}

// Builds the two pages of the body stack. render() picks them by number, so the loading page must
// be added first (index 0) and the content second (index 1).
QWidget* NotarisationHubMobileLayout::body() {
    m_body = new QStackedWidget();
    m_body->setObjectName(QStringLiteral("hubBody"));
    m_body->addWidget(hub_layout_parts::loadingPage(QStringLiteral("hubLoading")));

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("hubContent"));
    auto* column = new QVBoxLayout(content);
    // Room under the list for the floating button.
    column->setContentsMargins(16, 4, 16, 76);
    column->setSpacing(10);
    m_stats = new HubStatsCard(QStringLiteral("hubStats"),
                               {m_localisation.tr("ui.notarisation_hub_screen.total_preuves"),
                                m_localisation.tr("ui.notarisation_hub_screen.sur_blockchain"),
                                m_localisation.tr("ui.notarisation_hub_screen.brouillons")});
    column->addWidget(m_stats);
    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("hubSearch"));
    m_search->setPlaceholderText(
        m_localisation.tr("ui.notarisation_hub_screen.rechercher_un_dossier_ou_une"));
    m_search->setClearButtonEnabled(false);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 12px; "
                       "padding: 10px 12px; }")
            .arg(Palette::hubBorder.name()));
    // The query is kept by the state's controller and not by this field. An edit reaches the
    // controller's textChanged handler, which stores the query in the filter and emits changed,
    // and that ends in render().
    m_state.searchController().attach(*m_search);
    column->addWidget(m_search);

    auto* breadcrumb = new QWidget();
    breadcrumb->setObjectName(QStringLiteral("hubBreadcrumb"));
    m_breadcrumbRow = new QHBoxLayout(breadcrumb);
    m_breadcrumbRow->setContentsMargins(0, 0, 0, 0);
    m_breadcrumbRow->setSpacing(4);
    // The row has no crumbs yet, so the height computed here is provisional; renderBreadcrumb()
    // replaces it once the root crumb exists.
    m_breadcrumbScroll = sideways(QStringLiteral("hubBreadcrumbScroll"), breadcrumb);
    column->addWidget(m_breadcrumbScroll);

    // Heading and grid share one parent so that renderFolders() can hide both with a single call.
    // renderProofs() also reads this widget's hidden flag to choose its message.
    m_folderSection = new QWidget();
    m_folderSection->setObjectName(QStringLiteral("hubFolderSection"));
    auto* folderColumn = new QVBoxLayout(m_folderSection);
    folderColumn->setContentsMargins(0, 0, 0, 0);
    auto* heading = new framework::PlainLabel(m_localisation.tr("ui.notarisation_hub_screen.dossiers"));
    heading->setObjectName(QStringLiteral("hubFoldersHeading"));
    QFont headingFont = TextStyles::label();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    folderColumn->addWidget(heading);
    auto* grid = new QWidget();
    grid->setObjectName(QStringLiteral("hubFolderGrid"));
    m_folderGrid = new QGridLayout(grid);
    m_folderGrid->setContentsMargins(0, 0, 0, 0);
    m_folderGrid->setSpacing(8);
    auto* gridScroll = new QScrollArea();
    gridScroll->setObjectName(QStringLiteral("hubFolderGridScroll"));
    gridScroll->setWidget(grid);
    gridScroll->setWidgetResizable(true);
    gridScroll->setFrameShape(QFrame::NoFrame);
    // Caps the folder area so that many folders cannot squeeze out the proofs below: a grid taller
    // than 196 px scrolls inside its own area, while a shorter one may take less.
    gridScroll->setMaximumHeight(196);
    gridScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    folderColumn->addWidget(gridScroll);
    column->addWidget(m_folderSection);
    column->addWidget(filterRow());
    // Only the proof area has a stretch factor in this column, so it receives the height left over
    // by the other sections.
    column->addWidget(proofArea(), 1);
    m_body->addWidget(content);
    return m_body;
}

// Builds three alternative pages: the list, a short note for a place that has folders but no
// matching proof, and the full empty state. renderProofs() selects them by pointer, so unlike in
// body() their order in the stack does not matter.
QWidget* NotarisationHubMobileLayout::proofArea() {
    m_proofArea = new QStackedWidget();
    m_proofArea->setObjectName(QStringLiteral("hubProofArea"));
    m_proofModel = new HubProofModel(this);
    m_proofList = hub_layout_parts::proofList(QStringLiteral("hubProofList"), *m_proofModel, false);
    // The clock is fetched from its provider once, when the delegate is built, but the lambda
    // calls it each time the delegate asks for the time. It passes on the value divided by 1000,
    // so 5000 becomes 5.
    m_proofList->setItemDelegate(new HubProofDelegate(
        m_localisation, *m_proofModel, HubProofDelegate::Form::tile,
        [clock = m_container.read(explorerClockProvider)] { return clock() / 1000; }, m_proofList));
    // Drives the animation of draft rows: a 33 ms interval gives about 30 repaints a second. The
    // timer is not started here; renderProofs() runs it only while a draft is in the visible list.
    m_draftPulse = new QTimer(this);
    m_draftPulse->setObjectName(QStringLiteral("hubDraftPulse"));
    m_draftPulse->setInterval(33);
    // The update goes to the viewport because an item view paints its rows there, not on the view
    // widget itself. The overload must be named since update() has several.
    connect(m_draftPulse, &QTimer::timeout, m_proofList->viewport(), qOverload<>(&QWidget::update));
    // The row is resolved through the model at the moment of the click, so it follows the filter
    // and sort in force. Reload::hub makes any change reported by the detail reload the records
    // and purge drafts again.
    connect(m_proofList, &QListView::clicked, this, [this](const QModelIndex& index) {
        framework::startDetached(m_state.openProof(*this, m_proofModel->proofAt(index.row()), Reload::hub));
    });
    m_proofArea->addWidget(m_proofList);
    m_noProofInFolder = new framework::PlainLabel(
        m_localisation.tr("ui.notarisation_hub_screen.aucune_preuve_dans_ce_dossier"));
    m_noProofInFolder->setObjectName(QStringLiteral("hubNoProofInFolder"));
    m_noProofInFolder->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noProofInFolder->setStyleSheet(
        QStringLiteral("color: %1; padding-top: 24px;").arg(Palette::mutedText.name()));
    m_proofArea->addWidget(m_noProofInFolder);
    m_emptyState = new QWidget();
    m_emptyState->setObjectName(QStringLiteral("hubEmptyState"));
    auto* emptyColumn = new QVBoxLayout(m_emptyState);
    // One part of stretch above and two below place the icon and text above the middle: of 300 px
    // to spare, 100 go above and 200 below.
    emptyColumn->addStretch(1);
    QColor faintGold = Palette::gold;
    faintGold.setAlphaF(0.3f);
    emptyColumn->addWidget(hub_layout_parts::emptyStateIcon(QStringLiteral("hubEmptyStateIcon"),
                                                            QStringLiteral("⌕"), 64, faintGold));
    emptyColumn->addWidget(hub_layout_parts::mutedText(
        QStringLiteral("hubEmptyStateText"),
        m_localisation.tr("ui.notarisation_hub_screen.aucune_preuve_correspondante")));
    emptyColumn->addStretch(2);
    m_proofArea->addWidget(m_emptyState);
    return m_proofArea;
}

// Builds the category chips and the sort chip in one scrolling row. The chips are kept in m_chips
// because render() restyles each of them when the selected category changes.
QWidget* NotarisationHubMobileLayout::filterRow() {
    auto* chips = new QWidget();
    chips->setObjectName(QStringLiteral("hubFilterRow"));
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The prefix given here becomes part of each chip's object name, and render() compares that
    // name with the prefix plus the selected category. Changing it in one place only would leave
    // no chip highlighted.
    m_chips = hub_layout_parts::categoryChips(m_localisation, m_state, QStringLiteral("hubChip_"));
    for (QPushButton* chip : m_chips) {
        row->addWidget(chip);
    }
    m_sortChip = new QPushButton();
    m_sortChip->setObjectName(QStringLiteral("hubSortChip"));
    m_sortChip->setCursor(Qt::PointingHandCursor);
    m_sortChip->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 16px; "
                       "padding: 6px 14px; font-weight: bold; }")
            .arg(Palette::gold.name()));
    // The handler does not touch the chip's text. toggleSort() emits changed, and render() then
    // sets the label and reorders the list together.
    connect(m_sortChip, &QPushButton::clicked, this, [this] { m_state.toggleSort(); });
    row->addWidget(m_sortChip);
    row->addStretch(1);
    // The text is set before sideways() measures the row, so that the fixed height takes the
    // labelled sort chip into account.
    m_sortChip->setText(m_localisation.tr("ui.notarisation_hub_screen.date_2"));
    return sideways(QStringLiteral("hubFilterScroll"), chips);
}

void NotarisationHubMobileLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAnchorButton();
}

// Puts the floating button at the bottom centre. It runs on every resize, since no layout manages
// the button.
void NotarisationHubMobileLayout::placeAnchorButton() {
    m_anchorButton->adjustSize();
    // The button is at least 200 by 48 px and grows for a longer translation. With a hint of 180
    // by 52 it becomes 200 by 52; on a page of 390 by 844 that gives x = (390 - 200) / 2 = 95 and
    // y = 844 - 52 - 16 = 776. At the minimum height it covers the lowest 64 px, which fits in the
    // 76 px margin under the content.
    const QSize size = m_anchorButton->sizeHint().expandedTo(QSize(200, 48));
    m_anchorButton->setGeometry((width() - size.width()) / 2, height() - size.height() - 16, size.width(),
                                size.height());
    // Keeps the button above the title bar and body, which are its siblings and would otherwise be
    // able to cover it.
    m_anchorButton->raise();
}

void NotarisationHubMobileLayout::back() {
    shell::goBackOrHome(*this);
}

// Redraws everything from the state, whichever part of it changed. renderFolders() must come
// before renderProofs(), which depends on whether the folder section was hidden.
void NotarisationHubMobileLayout::render() {
    m_body->setCurrentIndex(m_state.isLoading() ? 0 : 1);
    // Counts cover all loaded records, not the filtered ones, so searching or opening a folder
    // leaves the figures unchanged.
    m_stats->setCounts(int(m_state.records().size()), m_state.anchoredCount());
    for (QPushButton* chip : m_chips) {
        // A chip has no selected flag of its own; its object name carries the category. With a
        // selected category of "x", the chip named "hubChip_x" gets the filled style and the
        // others the outlined one.
        chip->setStyleSheet(
            chipStyle(chip->objectName() == QStringLiteral("hubChip_") + m_state.filter().selectedCategory));
    }
    m_sortChip->setText(m_state.sortOldestFirst() ? m_localisation.tr("ui.notarisation_hub_screen.date")
                                                  : m_localisation.tr("ui.notarisation_hub_screen.date_2"));
    renderBreadcrumb();
    renderFolders();
    renderProofs();
}

// Rebuilds the path from the root to the open folder. With B open inside A, the row reads root, A,
// B, with a chevron before each folder and only B in bold.
void NotarisationHubMobileLayout::renderBreadcrumb() {
    // The row is emptied first, or each render would add a further set of crumbs after the old
    // ones.
    clearRebuiltLayout(*m_breadcrumbRow);
    const std::optional<QString>& open = m_state.filter().currentFolderId;
    const auto crumb = [this](const QString& objectName, const QString& text, bool current,
                              std::optional<QString> target) {
        auto* button = new QPushButton(text);
        button->setObjectName(objectName);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; font-weight: %2; border: none; padding: 4px 2px; }")
                .arg(current ? Palette::ink.name() : Palette::mutedText.name(),
                     current ? QStringLiteral("bold") : QStringLiteral("normal")));
        // The target is captured by value because the click comes long after this function has
        // returned. An empty target opens the root.
        connect(button, &QPushButton::clicked, this, [this, target] { m_state.openFolder(target); });
        m_breadcrumbRow->addWidget(button);
        return button;
    };
    QPushButton* root = crumb(QStringLiteral("hubCrumbRoot"),
                              m_localisation.tr("ui.notarisation_hub_screen.racine"), !open, std::nullopt);
    for (const LocalDirectory& folder : m_state.folderPath()) {
        auto* chevron = new framework::PlainLabel(QStringLiteral("›"));
        chevron->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
        m_breadcrumbRow->addWidget(chevron);
        // Comparing with the optional is true only if a folder is open and has this id, so just
        // the last crumb of the path is marked as current.
        crumb(QStringLiteral("hubCrumb_") + folder.id, folder.name, folder.id == open, folder.id);
    }
    m_breadcrumbRow->addStretch(1);
    // The row was empty when its scroll area was sized, and crumbs not shown yet count for nothing in
    // the row's own size hint: the root crumb gives the height.
    m_breadcrumbScroll->setFixedHeight(root->sizeHint().height() + 6);
}

// Rebuilds the folder tiles from scratch. With no visible folder the whole section disappears,
// heading included, so it leaves no gap above the chips.
void NotarisationHubMobileLayout::renderFolders() {
    clearRebuiltLayout(*m_folderGrid);
    const std::vector<LocalDirectory> visible = m_state.visibleFolders();
    m_folderSection->setHidden(visible.empty());
    int index = 0;
    for (const LocalDirectory& folder : visible) {
        // The actions outlive this call while the visible list does not, so each one captures its
        // own copy of the folder, or of its id, and never a reference to the loop variable.
        HubFolderTile::Actions actions;
        actions.open = [this, id = folder.id] {
            m_state.openFolder(id);
        };
        actions.rename = [this, folder] {
            framework::startDetached(folderOptions(folder));
        };
        actions.move = [this, folder] {
            framework::startDetached(moveFolder(folder));
        };
        actions.remove = [this, folder] {
            framework::startDetached(m_state.deleteFolder(folder, Reload::hub));
        };
        // Fills the grid row by row with two columns: index 0 goes to row 0, column 0, index 1 to
        // row 0, column 1, and index 3 to row 1, column 1.
        m_folderGrid->addWidget(new HubFolderTile(m_localisation, folder, HubFolderTile::Form::card, actions),
                                index / 2, index % 2);
        ++index;
    }
}

// Hands the filtered and sorted proofs to the model, then settles the draft animation and the page
// to show.
void NotarisationHubMobileLayout::renderProofs() {
    std::vector<NotarisationRecord> visible = m_state.visibleProofs(NotarisationHubState::ProofRule::hub);
    // Both answers are taken before the vector is moved into the model, as it can no longer be
    // relied on after that.
    const bool none = visible.empty();
    const bool anyDraft = std::any_of(visible.begin(), visible.end(),
                                      [](const NotarisationRecord& proof) { return proof.isDraft(); });
    m_proofModel->setProofs(std::move(visible));
    // Redraws only while a draft's dot breathes in the list.
    if (anyDraft && !m_draftPulse->isActive()) {
        // Started only when idle: calling start() on a running timer restarts its interval, so
        // frequent renders would keep delaying the next repaint.
        m_draftPulse->start();
    } else if (!anyDraft) {
        m_draftPulse->stop();
    }
    // Any match shows the list. Without one, visible folders give the short note, and no folders
    // either give the full empty state. The test uses isHidden() rather than isVisible(), because
    // the latter is also false while a parent is not shown, for instance during loading.
    if (!none) {
        m_proofArea->setCurrentWidget(m_proofList);
    } else if (!m_folderSection->isHidden()) {
        m_proofArea->setCurrentWidget(m_noProofInFolder);
    } else {
        m_proofArea->setCurrentWidget(m_emptyState);
    }
}

// Shows the dialog over the top-level window, not just over this layout, and ends when the
// dialog's show() task does.
QCoro::Task<> NotarisationHubMobileLayout::newFolder() {
    FolderNameDialog* dialog = hub_layout_parts::newFolderDialog(
        *this, m_localisation, m_state,
        {QStringLiteral("newFolderDialog"), m_localisation.tr("ui.notarisation_hub_screen.nouveau_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.nom_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.couleur_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.annuler"),
         m_localisation.tr("ui.notarisation_hub_screen.creer")},
        HexLetters::upper, FolderNameDialog::Closing::afterSave, HubFolderActions::IdPrecision::microseconds);
    co_await FolderNameDialog::show(*window(), dialog);
}

// The folder is taken by value so that it lives in the coroutine frame. A render while the dialog
// is open replaces the tiles, and a reference into a tile's action could then dangle.
QCoro::Task<> NotarisationHubMobileLayout::folderOptions(LocalDirectory folder) {
    FolderNameDialog* dialog = hub_layout_parts::folderNameDialog(
        *this, m_localisation, m_state, folder,
        {QStringLiteral("folderOptionsDialog"),
         m_localisation.tr("ui.notarisation_hub_screen.options_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.nom_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.couleur_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.annuler"),
         m_localisation.tr("ui.notarisation_hub_screen.confirmer")});
    co_await FolderNameDialog::show(*window(), dialog);
}

// Lets the user pick a destination from the folder list as it is when the dialog opens. The dialog
// receives the outcome of the move as a bool from the callback.
QCoro::Task<> NotarisationHubMobileLayout::moveFolder(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    auto* dialog =
        new MoveFolderDialog(m_localisation, m_state.folders(), folder,
                             [this, guard, folder](std::optional<QString> destination) -> QCoro::Task<bool> {
                                 // The callback runs later, when this layout may already be gone,
                                 // so the guard is asked before m_state is reached through this. A
                                 // vanished layout counts as a move that did not happen.
                                 if (!guard.mounted()) {
                                     co_return false;
                                 }
                                 co_return co_await m_state.moveFolder(folder, destination);
                             });
    co_await MoveFolderDialog::show(*window(), dialog);
}

} // namespace quorvantis::notarisation

#include "moc_notarisation_hub_mobile_layout.cpp"
