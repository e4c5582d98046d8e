/*
 * Lays the explorer out for a wide window: it builds the widgets once, then redraws them from
 * NotarisationHubState. The signed-in user, watched through the auth provider, picks the outer
 * page (loading, failed or the explorer) and the sidebar. The state's changed signal runs render,
 * which refreshes the figures, chips, folder tiles and proof rows and picks the inner page. Clicks
 * go back to the state, directly or through detached coroutines, some of which ask in a dialog
 * first. The container and the state are held by reference, so both must outlive the layout.
 */
#include "notarisation/hub/notarisation_hub_desktop_layout.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "notarisation/hub/clear_rebuilt_layout.h"
#include "notarisation/hub/delete_folder_dialog.h"
#include "notarisation/hub/folder_menu_dialog.h"
#include "notarisation/hub/hub_folder_tile.h"
#include "notarisation/hub/hub_layout_parts.h"
#include "notarisation/hub/hub_proof_delegate.h"
#include "notarisation/hub/hub_proof_model.h"
#include "notarisation/hub/hub_stats_card.h"
#include "notarisation/hub/notarisation_hub_state.h"
#include "session_providers.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_entry.h"
#include "state/widget_ref.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"
#include "widgets/text_controller.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

using framework::Palette;
using framework::TextStyles;
using Reload = NotarisationHubState::Reload;

namespace {

constexpr QColor kChipText{0x55, 0x55, 0x55};

QPushButton* goldButton(const QString& objectName, const QString& label) {
    auto* button = new QPushButton(QStringLiteral("+  ") + label);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 10px; "
                                         "padding: 10px 18px; font-weight: bold; }")
                              .arg(Palette::gold.name()));
    return button;
}

} // namespace

// The order matters: content() creates the widgets render works on, and showUser needs the row, so
// both are in place before the signal is connected, the user is watched and the first render runs.
NotarisationHubDesktopLayout::NotarisationHubDesktopLayout(framework::state::ProviderContainer& container,
                                                           NotarisationHubState& state, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_state(state)
    , m_ref(std::make_unique<framework::state::WidgetRef>(container))
    , m_pages(new QStackedLayout(this))
    , m_page(new QWidget()) {
    setObjectName(QStringLiteral("notarisationHubDesktopLayout"));
    // The user callback picks the first two pages by number, so loading must stay at 0 and failed
    // at 1.
    m_pages->addWidget(hub_layout_parts::loadingPage(QStringLiteral("hubDesktopUserLoading")));
    auto* failed = new QWidget();
    failed->setObjectName(QStringLiteral("hubDesktopUserFailed"));
    m_pages->addWidget(failed);
    m_page->setObjectName(QStringLiteral("hubDesktopPage"));
    m_row = new QHBoxLayout(m_page);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->addWidget(content(), 1);
    m_pages->addWidget(m_page);

    connect(&m_state, &NotarisationHubState::changed, this, &NotarisationHubDesktopLayout::render);
    // Loading is tested before the error, so a value that is both shows the loading page. The
    // explorer's page comes up after showUser, with the sidebar already right for that user.
    m_ref->watch(auth::authStateProvider, [this](const auto& value) {
        if (value.isLoading()) {
            m_pages->setCurrentIndex(0);
            return;
        }
        if (value.hasError()) {
            m_pages->setCurrentIndex(1);
            return;
        }
        const auto* user = value.valueOrNull();
        // Without a signed-in user, whether the pointer is null or the optional empty, the sidebar
        // is built with an empty email.
        showUser(user != nullptr && user->has_value() ? (*user)->email : QString());
        m_pages->setCurrentWidget(m_page);
    });
    // The signal reports later changes; this call draws what the state holds already.
    render();
}

// Defined here because WidgetRef is only declared in the header, and unique_ptr needs its full
// type to delete it.
NotarisationHubDesktopLayout::~NotarisationHubDesktopLayout() = default;

void NotarisationHubDesktopLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::paper);
}

void NotarisationHubDesktopLayout::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The folders are the explorer's; a stored list that cannot be read is told under this layout's name
    // the first time it shows.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_state.loadDirectories(QStringLiteral("[HUB-DESKTOP] Error loading directories: "));
    }
}

// The sidebar takes its email and administrator flag when it is built, so another account means a
// new one. The same email keeps the present sidebar when the user value is merely sent again. A
// pointer got from sidebar() ends with the replacement, and is null before the first call here.
void NotarisationHubDesktopLayout::showUser(const QString& email) {
    if (m_sidebar != nullptr) {
        if (m_sidebar->userEmail() == email) {
            return;
        }
        m_row->removeWidget(m_sidebar);
        delete m_sidebar;
    }
    m_sidebar = new shell::DesktopSidebar(m_localisation, shell::SidebarEntry::notarisationHub, email,
                                          shell::DesktopSidebar::isAdministrator(email));
    m_row->insertWidget(0, m_sidebar);
}

// Called once, from the constructor. It fills the members render works on and returns a widget
// without a parent, which the row then adopts. Only the proof area stretches, so it takes the
// height the parts above leave.
QWidget* NotarisationHubDesktopLayout::content() {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("hubDesktopContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 24, 32, 16);
    column->setSpacing(14);
    column->addWidget(header());
    m_stats = new HubStatsCard(QStringLiteral("hubDesktopStats"),
                               {m_localisation.tr("ui.notarisation_hub_desktop_layout.total_preuves"),
                                m_localisation.tr("ui.notarisation_hub_desktop_layout.sur_blockchain"),
                                m_localisation.tr("ui.notarisation_hub_desktop_layout.brouillons")});
    column->addWidget(m_stats);
    column->addWidget(searchRow());

    auto* chips = new QWidget();
    chips->setObjectName(QStringLiteral("hubDesktopChips"));
    auto* chipWrap = new framework::WrapLayout(8, 8, chips);
    // render tells the chips apart by object name, so this prefix must stay the same as the one it
    // compares with: category "a" is looked for as hubDesktopChip_a.
    m_chips = hub_layout_parts::categoryChips(m_localisation, m_state, QStringLiteral("hubDesktopChip_"));
    for (QPushButton* chip : m_chips) {
        chipWrap->addWidget(chip);
    }
    column->addWidget(chips);

    m_folderRow = new QWidget();
    m_folderRow->setObjectName(QStringLiteral("hubDesktopFolderRow"));
    m_folderWrap = new framework::WrapLayout(10, 10, m_folderRow);
    column->addWidget(m_folderRow);
    column->addWidget(proofArea(), 1);
    return content;
}

QWidget* NotarisationHubDesktopLayout::header() {
    auto* header = new QWidget();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto* title =
        new framework::PlainLabel(m_localisation.tr("ui.notarisation_hub_desktop_layout.explorateur_zk"));
    title->setObjectName(QStringLiteral("hubDesktopTitle"));
    QFont titleFont = TextStyles::title();
    titleFont.setPixelSize(26);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titles->addWidget(title);
    auto* subtitle = new framework::PlainLabel(
        m_localisation.tr("ui.notarisation_hub_desktop_layout.vos_preuves_chiffrees_et_notariees"));
    subtitle->setObjectName(QStringLiteral("hubDesktopSubtitle"));
    subtitle->setFont(TextStyles::caption());
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    auto* newProof = goldButton(QStringLiteral("hubDesktopNewProof"),
                                m_localisation.tr("ui.notarisation_hub_desktop_layout.nouvelle_preuve"));
    connect(newProof, &QPushButton::clicked, this,
            [this] { framework::startDetached(m_state.newNotarisation(*this, Reload::proofs)); });
    row->addWidget(newProof, 0, Qt::AlignVCenter);
    return header;
}

// The typed text goes to the state through its search controller; render then reads the filter
// back to show or hide the clear button. The layout does not read the field itself.
QWidget* NotarisationHubDesktopLayout::searchRow() {
    auto* search = new QWidget();
    auto* row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("hubDesktopSearch"));
    m_search->setPlaceholderText(
        m_localisation.tr("ui.notarisation_hub_desktop_layout.rechercher_un_dossier_ou_une"));
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 10px; "
                       "padding: 10px 36px 10px 12px; }")
            .arg(Palette::hubBorder.name()));
    m_state.searchController().attach(*m_search);
    // The button is a child of the field and lies over its right end; the 36 pixels of right
    // padding keep the text from running under it.
    m_searchClear = new QToolButton(m_search);
    m_searchClear->setObjectName(QStringLiteral("hubDesktopSearchClear"));
    m_searchClear->setText(QStringLiteral("✕"));
    m_searchClear->setAutoRaise(true);
    m_searchClear->setCursor(Qt::PointingHandCursor);
    m_searchClear->setAccessibleName(QStringLiteral("✕"));
    m_searchClear->hide();
    connect(m_searchClear, &QToolButton::clicked, m_search, &QLineEdit::clear);
    auto* clearRow = new QHBoxLayout(m_search);
    clearRow->setContentsMargins(0, 0, 6, 0);
    clearRow->addStretch(1);
    clearRow->addWidget(m_searchClear);
    row->addWidget(m_search, 1);
    auto* newFolderButton = hub_layout_parts::newFolderButton(
        QStringLiteral("hubDesktopNewFolder"),
        m_localisation.tr("ui.notarisation_hub_desktop_layout.creer_un_dossier"), 42,
        QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: 10px; "
                       "color: %2; font-size: 20px; font-weight: bold; }")
            .arg(Palette::hubBorder.name(), Palette::gold.name()));
    connect(newFolderButton, &QToolButton::clicked, this, [this] { framework::startDetached(newFolder()); });
    row->addWidget(newFolderButton);
    return search;
}

// Three pages, added in the order render counts on: loading at 0, the list at 1, the empty state
// at 2. The model must exist before the list and the delegate, which both take it by reference.
QWidget* NotarisationHubDesktopLayout::proofArea() {
    m_proofArea = new QStackedWidget();
    m_proofArea->setObjectName(QStringLiteral("hubDesktopProofArea"));
    m_proofArea->addWidget(hub_layout_parts::loadingPage(QStringLiteral("hubDesktopLoading")));
    m_proofModel = new HubProofModel(this);
    m_proofList = hub_layout_parts::proofList(QStringLiteral("hubDesktopProofList"), *m_proofModel, true);
    // A view does not own its delegate, so the list is also passed as its parent. The clock is a
    // fixed 0 because the row form has no countdown to draw.
    m_proofList->setItemDelegate(new HubProofDelegate(
        m_localisation, *m_proofModel, HubProofDelegate::Form::row, [] { return qint64(0); }, m_proofList));
    connect(m_proofList, &QListView::clicked, this, [this](const QModelIndex& index) {
        framework::startDetached(
            m_state.openProof(*this, m_proofModel->proofAt(index.row()), Reload::proofs));
    });
    m_proofArea->addWidget(m_proofList);
    auto* empty = new QWidget();
    empty->setObjectName(QStringLiteral("hubDesktopEmptyState"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(hub_layout_parts::emptyStateIcon(QStringLiteral("hubDesktopEmptyIcon"),
                                                            QStringLiteral("◈"), 56, Palette::gold));
    auto* emptyTitle = new framework::PlainLabel(
        m_localisation.tr("ui.notarisation_hub_desktop_layout.aucune_preuve_notariee"));
    emptyTitle->setObjectName(QStringLiteral("hubDesktopEmptyTitle"));
    QFont bold = TextStyles::body();
    bold.setBold(true);
    emptyTitle->setFont(bold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addWidget(hub_layout_parts::mutedText(
        QStringLiteral("hubDesktopEmptyText"),
        m_localisation.tr("ui.notarisation_hub_desktop_layout.creez_votre_premiere_preuve_cryptographi")));
    auto* emptyButton = goldButton(QStringLiteral("hubDesktopEmptyNewProof"),
                                   m_localisation.tr("ui.notarisation_hub_desktop_layout.nouvelle_preuve"));
    // Passes a different Reload from the header's button with the same label, so the two handlers
    // are not interchangeable.
    connect(emptyButton, &QPushButton::clicked, this,
            [this] { framework::startDetached(m_state.newNotarisation(*this, Reload::none)); });
    emptyColumn->addWidget(emptyButton, 0, Qt::AlignCenter);
    emptyColumn->addStretch(2);
    m_proofArea->addWidget(empty);
    return m_proofArea;
}

// Redraws everything from the state after each change and compares nothing with the last pass. The
// figures count the full record list, while the proof rows and folder tiles show just what the
// state calls visible.
void NotarisationHubDesktopLayout::render() {
    m_stats->setCounts(int(m_state.records().size()), m_state.anchoredCount());
    m_searchClear->setVisible(!m_state.filter().searchQuery.isEmpty());
    // Each chip gets its whole style again, so the one picked before loses its gold without being
    // remembered.
    for (QPushButton* chip : m_chips) {
        const bool selected =
            chip->objectName() == QStringLiteral("hubDesktopChip_") + m_state.filter().selectedCategory;
        chip->setStyleSheet(
            selected ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; "
                                      "border: 1px solid %1; border-radius: 16px; padding: 6px 14px; }")
                           .arg(Palette::gold.name())
                     : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; "
                                      "border-radius: 16px; padding: 6px 14px; }")
                           .arg(kChipText.name(), Palette::hubBorder.name()));
    }
    renderFolders();
    std::vector<NotarisationRecord> visible =
        m_state.visibleProofs(NotarisationHubState::ProofRule::hubDesktop);
    // Read before the move below empties the vector; asked afterwards, three visible proofs would
    // look like none, and with no folders the empty state would cover them.
    const bool anyProof = !visible.empty();
    m_proofModel->setProofs(std::move(visible));
    // Loading wins over the rest. With no proofs but 2 folders the list page stays, though it has
    // no rows, so the empty state shows up only when both counts are 0.
    if (m_state.isLoading()) {
        m_proofArea->setCurrentIndex(0);
    } else if (anyProof || !m_state.visibleFolders().empty()) {
        m_proofArea->setCurrentWidget(m_proofList);
    } else {
        m_proofArea->setCurrentIndex(2);
    }
}

// Builds the tiles anew on each render, so no member keeps a pointer to one. Inside a folder the
// strip stays visible even without subfolders, since the parent tile is the way back up; at the
// root with no folders it is hidden.
void NotarisationHubDesktopLayout::renderFolders() {
    clearRebuiltLayout(*m_folderWrap);
    const std::vector<LocalDirectory> visible = m_state.visibleFolders();
    const bool open = m_state.filter().currentFolderId.has_value();
    m_folderRow->setHidden(!open && visible.empty());
    if (open) {
        auto* parentTile = new QPushButton(QStringLiteral("↑  .."));
        parentTile->setObjectName(QStringLiteral("hubDesktopParentTile"));
        parentTile->setCursor(Qt::PointingHandCursor);
        parentTile->setStyleSheet(
            QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; "
                           "border-radius: 12px; padding: 10px 18px; font-weight: bold; }")
                .arg(Palette::mutedText.name(), Palette::hubBorder.name()));
        connect(parentTile, &QPushButton::clicked, this, [this] { m_state.openParentFolder(); });
        m_folderWrap->addWidget(parentTile);
    }
    for (const LocalDirectory& folder : visible) {
        HubFolderTile::Actions actions;
        // The tile outlives this loop and the visible vector, so the handlers own what they need:
        // the id to open, a copy of the folder for the menu.
        actions.open = [this, id = folder.id] {
            m_state.openFolder(id);
        };
        actions.more = [this, folder] {
            framework::startDetached(folderOptions(folder));
        };
        auto* tile = new HubFolderTile(m_localisation, folder, HubFolderTile::Form::desktop, actions);
        tile->setFixedWidth(220);
        m_folderWrap->addWidget(tile);
    }
}

// Shown on window(), so the dialog is placed against the whole window and not just this layout.
// Nothing after the await touches the layout, which is why there is no MountedGuard.
QCoro::Task<> NotarisationHubDesktopLayout::newFolder() {
    FolderNameDialog* dialog = hub_layout_parts::newFolderDialog(
        *this, m_localisation, m_state,
        {QStringLiteral("desktopNewFolderDialog"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.nouveau_dossier"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.nom_du_dossier"), QString(),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.annuler"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.creer")},
        HexLetters::lower, FolderNameDialog::Closing::first, HubFolderActions::IdPrecision::milliseconds);
    co_await FolderNameDialog::show(*window(), dialog);
}

// The folder comes by value because the tile that started this may be rebuilt while the menu is
// open; the copy lives in the coroutine's frame. A choice other than rename or remove ends here
// with nothing done.
QCoro::Task<> NotarisationHubDesktopLayout::folderOptions(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    const FolderMenuDialog::Choice choice = co_await FolderMenuDialog::ask(*window(), m_localisation);
    // The layout can go away while the menu is open, and both branches use its members, so this
    // check comes before them.
    if (!guard.mounted()) {
        co_return;
    }
    if (choice == FolderMenuDialog::Choice::rename) {
        co_await renameFolder(folder);
    } else if (choice == FolderMenuDialog::Choice::remove) {
        co_await deleteFolder(folder);
    }
}

// Works like newFolder but hands over the folder to rename. folderOptions awaits it right after
// its own mounted check, so window() can still be called here.
QCoro::Task<> NotarisationHubDesktopLayout::renameFolder(LocalDirectory folder) {
    FolderNameDialog* dialog = hub_layout_parts::folderNameDialog(
        *this, m_localisation, m_state, folder,
        {QStringLiteral("renameFolderDialog"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.renommer_le_dossier"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.nom_du_dossier"), QString(),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.annuler"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.confirmer")});
    co_await FolderNameDialog::show(*window(), dialog);
}

// Asks first, naming the folder, and deletes only if the answer is yes and the layout still
// exists. m_state is reached through the layout, so the check has to come before that call.
QCoro::Task<> NotarisationHubDesktopLayout::deleteFolder(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    const bool confirmed = co_await DeleteFolderDialog::ask(*window(), m_localisation, folder.name);
    if (!confirmed || !guard.mounted()) {
        co_return;
    }
    co_await m_state.deleteFolder(folder, Reload::none);
}

} // namespace quorvantis::notarisation

#include "moc_notarisation_hub_desktop_layout.cpp"
