#include "notarisation/hub/notarisation_hub_desktop_layout.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "notarisation/hub/clear_rebuilt_layout.h"
#include "notarisation/hub/delete_folder_dialog.h"
#include "notarisation/hub/folder_menu_dialog.h"
#include "notarisation/hub/folder_name_dialog.h"
#include "notarisation/hub/hub_folder_tile.h"
#include "notarisation/hub/hub_proof_delegate.h"
#include "notarisation/hub/hub_proof_model.h"
#include "notarisation/hub/hub_stats_card.h"
#include "notarisation/hub/proof_tile_labels.h"
#include "notarisation/notarisation_providers.h"
#include "proofs/detail/show_notarisation_bundle_detail.h"
#include "session_providers.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_entry.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/widget_ref.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace quorvantis::notarisation {

using framework::Palette;
using framework::TextStyles;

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

NotarisationHubDesktopLayout::NotarisationHubDesktopLayout(framework::state::ProviderContainer& container,
                                                           QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_ref(std::make_unique<framework::state::WidgetRef>(container))
    , m_actions(container, *this, QStringLiteral("[HUB-DESKTOP] Error loading directories: "),
                HubFolderActions::IdPrecision::milliseconds)
    , m_pages(new QStackedLayout(this))
    , m_page(new QWidget()) {
    setObjectName(QStringLiteral("notarisationHubDesktopLayout"));
    auto* waiting = new QWidget();
    waiting->setObjectName(QStringLiteral("hubDesktopUserLoading"));
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new framework::CircularProgressIndicator(), 0, Qt::AlignCenter);
    m_pages->addWidget(waiting);
    auto* failed = new QWidget();
    failed->setObjectName(QStringLiteral("hubDesktopUserFailed"));
    m_pages->addWidget(failed);
    m_page->setObjectName(QStringLiteral("hubDesktopPage"));
    m_row = new QHBoxLayout(m_page);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->addWidget(content(), 1);
    m_pages->addWidget(m_page);

    // Set-up, in this order: the search field, the proofs, the folders.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.searchQuery = text;
        render();
    });
    reloadHubDesktopProofs();
    m_actions.loadDirectories();
    m_ref->listen(localFoldersProvider, [this](const std::vector<LocalDirectory>*,
                                               const std::vector<LocalDirectory>&) { render(); });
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
        showUser(user != nullptr && user->has_value() ? (*user)->email : QString());
        m_pages->setCurrentWidget(m_page);
    });
    render();
}

NotarisationHubDesktopLayout::~NotarisationHubDesktopLayout() = default;

const std::vector<LocalDirectory>& NotarisationHubDesktopLayout::folders() const {
    return m_actions.folders();
}

void NotarisationHubDesktopLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Palette::paper);
}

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

QWidget* NotarisationHubDesktopLayout::content() {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("hubDesktopContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 24, 32, 16);
    column->setSpacing(14);

    auto* header = new QHBoxLayout();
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
    header->addLayout(titles, 1);
    auto* newProof = goldButton(QStringLiteral("hubDesktopNewProof"),
                                m_localisation.tr("ui.notarisation_hub_desktop_layout.nouvelle_preuve"));
    connect(newProof, &QPushButton::clicked, this, [this] { framework::startDetached(newNotarisation()); });
    header->addWidget(newProof, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_stats = new HubStatsCard(QStringLiteral("hubDesktopStats"),
                               {m_localisation.tr("ui.notarisation_hub_desktop_layout.total_preuves"),
                                m_localisation.tr("ui.notarisation_hub_desktop_layout.sur_blockchain"),
                                m_localisation.tr("ui.notarisation_hub_desktop_layout.brouillons")});
    column->addWidget(m_stats);

    auto* searchRow = new QHBoxLayout();
    searchRow->setSpacing(10);
    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("hubDesktopSearch"));
    m_search->setPlaceholderText(
        m_localisation.tr("ui.notarisation_hub_desktop_layout.rechercher_un_dossier_ou_une"));
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 10px; "
                       "padding: 10px 36px 10px 12px; }")
            .arg(Palette::hubBorder.name()));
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
    searchRow->addWidget(m_search, 1);
    auto* newFolderButton = new QToolButton();
    newFolderButton->setObjectName(QStringLiteral("hubDesktopNewFolder"));
    newFolderButton->setText(QStringLiteral("+"));
    newFolderButton->setToolTip(m_localisation.tr("ui.notarisation_hub_desktop_layout.creer_un_dossier"));
    newFolderButton->setAccessibleName(newFolderButton->toolTip());
    newFolderButton->setFixedSize(42, 42);
    newFolderButton->setCursor(Qt::PointingHandCursor);
    newFolderButton->setStyleSheet(
        QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: 10px; "
                       "color: %2; font-size: 20px; font-weight: bold; }")
            .arg(Palette::hubBorder.name(), Palette::gold.name()));
    connect(newFolderButton, &QToolButton::clicked, this, [this] { framework::startDetached(newFolder()); });
    searchRow->addWidget(newFolderButton);
    column->addLayout(searchRow);

    auto* chips = new QWidget();
    chips->setObjectName(QStringLiteral("hubDesktopChips"));
    auto* chipWrap = new framework::WrapLayout(8, 8, chips);
    for (const char* category : ProofTileLabels::categories) {
        const QString id = QString::fromLatin1(category);
        auto* chip = new QPushButton(ProofTileLabels::categoryLabel(m_localisation, id));
        chip->setObjectName(QStringLiteral("hubDesktopChip_") + id);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, id] {
            m_filter.selectedCategory = id;
            render();
        });
        m_chips.push_back(chip);
        chipWrap->addWidget(chip);
    }
    column->addWidget(chips);

    m_folderRow = new QWidget();
    m_folderRow->setObjectName(QStringLiteral("hubDesktopFolderRow"));
    m_folderWrap = new framework::WrapLayout(10, 10, m_folderRow);
    column->addWidget(m_folderRow);

    m_proofArea = new QStackedWidget();
    m_proofArea->setObjectName(QStringLiteral("hubDesktopProofArea"));
    auto* loading = new QWidget();
    loading->setObjectName(QStringLiteral("hubDesktopLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new framework::CircularProgressIndicator(), 0, Qt::AlignCenter);
    m_proofArea->addWidget(loading);
    m_proofModel = new HubProofModel(this);
    m_proofList = new QListView();
    m_proofList->setObjectName(QStringLiteral("hubDesktopProofList"));
    m_proofList->setModel(m_proofModel);
    m_proofList->setItemDelegate(new HubProofDelegate(
        m_localisation, *m_proofModel, HubProofDelegate::Form::row, [] { return qint64(0); }, m_proofList));
    m_proofList->setUniformItemSizes(true);
    m_proofList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_proofList->setFrameShape(QFrame::NoFrame);
    m_proofList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_proofList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_proofList->setSelectionMode(QAbstractItemView::NoSelection);
    m_proofList->setCursor(Qt::PointingHandCursor);
    m_proofList->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_proofList, &QListView::clicked, this, [this](const QModelIndex& index) {
        framework::startDetached(openProof(m_proofModel->proofAt(index.row())));
    });
    m_proofArea->addWidget(m_proofList);
    auto* empty = new QWidget();
    empty->setObjectName(QStringLiteral("hubDesktopEmptyState"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* icon = new framework::PlainLabel(QStringLiteral("◈"));
    icon->setObjectName(QStringLiteral("hubDesktopEmptyIcon"));
    QFont iconFont = TextStyles::title();
    iconFont.setPixelSize(56);
    icon->setFont(iconFont);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::gold.name()));
    emptyColumn->addWidget(icon);
    auto* emptyTitle = new framework::PlainLabel(
        m_localisation.tr("ui.notarisation_hub_desktop_layout.aucune_preuve_notariee"));
    emptyTitle->setObjectName(QStringLiteral("hubDesktopEmptyTitle"));
    QFont bold = TextStyles::body();
    bold.setBold(true);
    emptyTitle->setFont(bold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    auto* emptyText = new framework::PlainLabel(
        m_localisation.tr("ui.notarisation_hub_desktop_layout.creez_votre_premiere_preuve_cryptographi"));
    emptyText->setObjectName(QStringLiteral("hubDesktopEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    emptyColumn->addWidget(emptyText);
    auto* emptyButton = goldButton(QStringLiteral("hubDesktopEmptyNewProof"),
                                   m_localisation.tr("ui.notarisation_hub_desktop_layout.nouvelle_preuve"));
    connect(emptyButton, &QPushButton::clicked, this,
            [this] { framework::startDetached(newNotarisation()); });
    emptyColumn->addWidget(emptyButton, 0, Qt::AlignCenter);
    emptyColumn->addStretch(2);
    m_proofArea->addWidget(empty);
    column->addWidget(m_proofArea, 1);
    return content;
}

void NotarisationHubDesktopLayout::reloadHubDesktopProofs() {
    m_records = LocalNotarisationsNotifier::newestFirst(
        m_container.read(notarisationRepositoryProvider)->loadNotarisations());
    m_isLoading = false;
    render();
}

std::vector<NotarisationRecord> NotarisationHubDesktopLayout::visibleProofs() const {
    std::vector<NotarisationRecord> visible;
    std::copy_if(
        m_records.begin(), m_records.end(), std::back_inserter(visible),
        [this](const NotarisationRecord& record) { return m_filter.matchesHubDesktopFilter(record); });
    return visible;
}

std::vector<LocalDirectory> NotarisationHubDesktopLayout::visibleFolders() const {
    std::vector<LocalDirectory> visible;
    std::copy_if(folders().begin(), folders().end(), std::back_inserter(visible),
                 [this](const LocalDirectory& folder) { return m_filter.showsFolder(folder); });
    return visible;
}

void NotarisationHubDesktopLayout::openFolder(std::optional<QString> folderId) {
    m_filter.currentFolderId = std::move(folderId);
    render();
}

void NotarisationHubDesktopLayout::render() {
    const int total = int(m_records.size());
    const int anchored =
        int(std::count_if(m_records.begin(), m_records.end(),
                          [](const NotarisationRecord& record) { return !record.isDraft(); }));
    m_stats->setCounts(total, anchored);
    m_searchClear->setVisible(!m_filter.searchQuery.isEmpty());
    for (QPushButton* chip : m_chips) {
        const bool selected =
            chip->objectName() == QStringLiteral("hubDesktopChip_") + m_filter.selectedCategory;
        chip->setStyleSheet(
            selected ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; "
                                      "border: 1px solid %1; border-radius: 16px; padding: 6px 14px; }")
                           .arg(Palette::gold.name())
                     : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; "
                                      "border-radius: 16px; padding: 6px 14px; }")
                           .arg(kChipText.name(), Palette::hubBorder.name()));
    }
    renderFolders();
    std::vector<NotarisationRecord> visible = visibleProofs();
    const bool anyProof = !visible.empty();
    m_proofModel->setProofs(std::move(visible));
    if (m_isLoading) {
        m_proofArea->setCurrentIndex(0);
    } else if (anyProof || !visibleFolders().empty()) {
        m_proofArea->setCurrentWidget(m_proofList);
    } else {
        m_proofArea->setCurrentIndex(2);
    }
}

void NotarisationHubDesktopLayout::renderFolders() {
    clearRebuiltLayout(*m_folderWrap);
    const std::vector<LocalDirectory> visible = visibleFolders();
    m_folderRow->setHidden(!m_filter.currentFolderId && visible.empty());
    if (m_filter.currentFolderId) {
        auto* parentTile = new QPushButton(QStringLiteral("↑  .."));
        parentTile->setObjectName(QStringLiteral("hubDesktopParentTile"));
        parentTile->setCursor(Qt::PointingHandCursor);
        parentTile->setStyleSheet(
            QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; "
                           "border-radius: 12px; padding: 10px 18px; font-weight: bold; }")
                .arg(Palette::mutedText.name(), Palette::hubBorder.name()));
        connect(parentTile, &QPushButton::clicked, this, [this] {
            const std::vector<LocalDirectory>& list = folders();
            const auto open = std::find_if(list.begin(), list.end(), [this](const LocalDirectory& folder) {
                return folder.id == m_filter.currentFolderId;
            });
            openFolder(open == list.end() ? std::nullopt : open->parentId);
        });
        m_folderWrap->addWidget(parentTile);
    }
    for (const LocalDirectory& folder : visible) {
        HubFolderTile::Actions actions;
        actions.open = [this, id = folder.id] {
            openFolder(id);
        };
        actions.more = [this, folder] {
            framework::startDetached(folderOptions(folder));
        };
        auto* tile = new HubFolderTile(m_localisation, folder, HubFolderTile::Form::desktop, actions);
        tile->setFixedWidth(220);
        m_folderWrap->addWidget(tile);
    }
}

QCoro::Task<> NotarisationHubDesktopLayout::newNotarisation() {
    const framework::MountedGuard guard(this);
    auto* navigator = framework::Navigator::of(this);
    const auto& pages = m_container.read(shell::destinationPagesProvider);
    if (navigator == nullptr || !pages.newNotarisation) {
        co_return;
    }
    co_await navigator->pushForResult(pages.newNotarisation(), QStringLiteral("/new-notarisation"));
    // Also after the empty state's page, so the first proofs show at once.
    if (guard.mounted()) {
        reloadHubDesktopProofs();
    }
}

QCoro::Task<> NotarisationHubDesktopLayout::openProof(NotarisationRecord record) {
    const framework::MountedGuard guard(this);
    // Named, not temporaries of the awaited call: GCC destroys such temporaries twice.
    std::vector<LocalDirectory> known = folders();
    std::function<void()> onChanged = [this, guard] {
        // The detail saved, deleted or anchored the proof.
        if (guard.mounted()) {
            reloadHubDesktopProofs();
        }
    };
    co_await proofs::showNotarisationBundleDetail(*window(), m_container, std::move(record), std::move(known),
                                                  std::move(onChanged));
}

QCoro::Task<> NotarisationHubDesktopLayout::newFolder() {
    const framework::MountedGuard guard(this);
    auto* dialog = new FolderNameDialog(
        m_localisation,
        {QStringLiteral("desktopNewFolderDialog"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.nouveau_dossier"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.nom_du_dossier"), QString(),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.annuler"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.creer")},
        QString(), QString::fromLatin1(LocalDirectory::kDefaultColorHex), HexLetters::lower,
        FolderNameDialog::Closing::first, [this, guard](QString name, QString colorHex) -> QCoro::Task<bool> {
            if (!guard.mounted()) {
                co_return false;
            }
            co_return co_await m_actions.createHubFolder(name, colorHex, m_filter.currentFolderId);
        });
    co_await FolderNameDialog::show(*window(), dialog);
}

QCoro::Task<> NotarisationHubDesktopLayout::folderOptions(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    const FolderMenuDialog::Choice choice = co_await FolderMenuDialog::ask(*window(), m_localisation);
    if (!guard.mounted()) {
        co_return;
    }
    if (choice == FolderMenuDialog::Choice::rename) {
        co_await renameFolder(folder);
    } else if (choice == FolderMenuDialog::Choice::remove) {
        co_await deleteFolder(folder);
    }
}

QCoro::Task<> NotarisationHubDesktopLayout::renameFolder(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    auto* dialog = new FolderNameDialog(
        m_localisation,
        {QStringLiteral("renameFolderDialog"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.renommer_le_dossier"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.nom_du_dossier"), QString(),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.annuler"),
         m_localisation.tr("ui.notarisation_hub_desktop_layout.confirmer")},
        folder.name, folder.colorHex, HexLetters::upper, FolderNameDialog::Closing::afterSave,
        [this, guard, folder](QString name, QString colorHex) -> QCoro::Task<bool> {
            if (!guard.mounted()) {
                co_return false;
            }
            co_return co_await m_actions.updateHubFolder(folder, name, colorHex);
        });
    co_await FolderNameDialog::show(*window(), dialog);
}

QCoro::Task<> NotarisationHubDesktopLayout::deleteFolder(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    const bool confirmed = co_await DeleteFolderDialog::ask(*window(), m_localisation, folder.name);
    if (!confirmed || !guard.mounted()) {
        co_return;
    }
    co_await m_actions.deleteHubFolder(folder, m_records,
                                       [this, &folder](const HubFolderActions::Deletion& deletion) {
                                           for (NotarisationRecord& record : m_records) {
                                               if (record.directoryId == folder.id) {
                                                   record.directoryId = deletion.parentId;
                                               }
                                           }
                                           if (m_filter.currentFolderId == folder.id) {
                                               m_filter.currentFolderId = deletion.parentId;
                                           }
                                       });
}

} // namespace quorvantis::notarisation

#include "moc_notarisation_hub_desktop_layout.cpp"
