#include "notarisation/hub/notarisation_hub_screen.h"

#include "billing/billing_providers.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "notarisation/hub/clear_rebuilt_layout.h"
#include "notarisation/hub/folder_name_dialog.h"
#include "notarisation/hub/hub_folder_tile.h"
#include "notarisation/hub/hub_proof_delegate.h"
#include "notarisation/hub/hub_proof_model.h"
#include "notarisation/hub/hub_providers.h"
#include "notarisation/hub/hub_stats_card.h"
#include "notarisation/hub/move_folder_dialog.h"
#include "notarisation/hub/notarisation_hub_desktop_layout.h"
#include "notarisation/hub/proof_tile_labels.h"
#include "notarisation/notarisation_providers.h"
#include "proofs/detail/show_notarisation_bundle_detail.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/widget_ref.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/page_app_bar.h"
#include "widgets/plain_label.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::notarisation {

using framework::Palette;
using framework::TextStyles;

namespace {

QString chipStyle(bool selected) {
    return selected ? QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1; "
                                     "border-radius: 16px; padding: 6px 14px; }")
                          .arg(Palette::ink.name())
                    : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; "
                                     "border-radius: 16px; padding: 6px 14px; }")
                          .arg(Palette::ink.name(), Palette::hubBorder.name());
}

std::vector<NotarisationRecord> newestFirst(std::vector<NotarisationRecord> records) {
    return LocalNotarisationsNotifier::newestFirst(std::move(records));
}

QScrollArea* sideways(const QString& objectName, QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(objectName);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(content->sizeHint().height() + 6);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

} // namespace

NotarisationHubScreen::NotarisationHubScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_ref(std::make_unique<framework::state::WidgetRef>(container))
    , m_actions(container, *this, QStringLiteral("[EXPLORER] Error loading directories: "),
                HubFolderActions::IdPrecision::microseconds)
    , m_stack(new QStackedLayout(this))
    , m_own(new QWidget()) {
    setObjectName(QStringLiteral("notarisationHubScreen"));
    m_own->setObjectName(QStringLiteral("notarisationHubMobileLayout"));
    m_own->setAutoFillBackground(true);
    QPalette page = m_own->palette();
    page.setColor(QPalette::Window, Palette::paper);
    m_own->setPalette(page);
    auto* column = new QVBoxLayout(m_own);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar());
    column->addWidget(body(), 1);
    m_anchorButton = new QPushButton(m_localisation.tr("ui.notarisation_hub_screen.ancrer_preuve"), m_own);
    m_anchorButton->setObjectName(QStringLiteral("hubAnchorButton"));
    m_anchorButton->setCursor(Qt::PointingHandCursor);
    m_anchorButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 24px; "
                       "padding: 12px 24px; font-weight: bold; }")
            .arg(Palette::ink.name()));
    connect(m_anchorButton, &QPushButton::clicked, this,
            [this] { framework::startDetached(newNotarisation()); });
    m_stack->addWidget(m_own);

    // Set-up, in this order: the lifecycle, the proofs, the folders.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            framework::startDetached(purgeDrafts());
        }
    });
    reloadHub();
    m_actions.loadDirectories();
    m_ref->listen(localFoldersProvider, [this](const std::vector<LocalDirectory>*,
                                               const std::vector<LocalDirectory>&) { render(); });
    render();
    chooseLayout();
}

NotarisationHubScreen::~NotarisationHubScreen() = default;

const std::vector<LocalDirectory>& NotarisationHubScreen::folders() const {
    return m_actions.folders();
}

QWidget* NotarisationHubScreen::titleBar() {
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
    connect(back, &QToolButton::clicked, this, [this] { this->back(); });
    row->addWidget(back);
    auto* title = new framework::PlainLabel(m_localisation.tr("ui.notarisation_hub_screen.explorateur_zk"));
    title->setObjectName(QStringLiteral("hubTitle"));
    title->setFont(TextStyles::title());
    row->addWidget(title, 1);
    auto* newFolderButton = new QToolButton();
    newFolderButton->setObjectName(QStringLiteral("hubNewFolder"));
    newFolderButton->setText(QStringLiteral("+"));
    newFolderButton->setToolTip(m_localisation.tr("ui.notarisation_hub_screen.creer_un_dossier"));
    newFolderButton->setAccessibleName(newFolderButton->toolTip());
    newFolderButton->setFixedSize(40, 40);
    newFolderButton->setCursor(Qt::PointingHandCursor);
    newFolderButton->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; color: white; border-radius: 20px; "
                       "font-size: 22px; font-weight: bold; }")
            .arg(Palette::gold.name()));
    connect(newFolderButton, &QToolButton::clicked, this, [this] { framework::startDetached(newFolder()); });
    row->addWidget(newFolderButton);
    return bar;
}

QWidget* NotarisationHubScreen::body() {
    m_body = new QStackedWidget();
    m_body->setObjectName(QStringLiteral("hubBody"));
    auto* loading = new QWidget();
    loading->setObjectName(QStringLiteral("hubLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new framework::CircularProgressIndicator(), 0, Qt::AlignCenter);
    m_body->addWidget(loading);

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
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.searchQuery = text;
        render();
    });
    column->addWidget(m_search);

    m_breadcrumb = new QWidget();
    m_breadcrumb->setObjectName(QStringLiteral("hubBreadcrumb"));
    m_breadcrumbRow = new QHBoxLayout(m_breadcrumb);
    m_breadcrumbRow->setContentsMargins(0, 0, 0, 0);
    m_breadcrumbRow->setSpacing(4);
    m_breadcrumbScroll = sideways(QStringLiteral("hubBreadcrumbScroll"), m_breadcrumb);
    column->addWidget(m_breadcrumbScroll);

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
    gridScroll->setMaximumHeight(196);
    gridScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    folderColumn->addWidget(gridScroll);
    column->addWidget(m_folderSection);
    column->addWidget(filterRow());

    m_proofArea = new QStackedWidget();
    m_proofArea->setObjectName(QStringLiteral("hubProofArea"));
    m_proofModel = new HubProofModel(this);
    m_proofList = new QListView();
    m_proofList->setObjectName(QStringLiteral("hubProofList"));
    m_proofList->setModel(m_proofModel);
    m_proofList->setItemDelegate(new HubProofDelegate(
        m_localisation, *m_proofModel, HubProofDelegate::Form::tile,
        [clock = m_container.read(explorerClockProvider)] { return clock() / 1000; }, m_proofList));
    m_draftPulse = new QTimer(this);
    m_draftPulse->setObjectName(QStringLiteral("hubDraftPulse"));
    m_draftPulse->setInterval(33);
    connect(m_draftPulse, &QTimer::timeout, m_proofList->viewport(), qOverload<>(&QWidget::update));
    m_proofList->setUniformItemSizes(true);
    m_proofList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_proofList->setFrameShape(QFrame::NoFrame);
    m_proofList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_proofList->setSelectionMode(QAbstractItemView::NoSelection);
    m_proofList->setCursor(Qt::PointingHandCursor);
    m_proofList->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_proofList, &QListView::clicked, this, [this](const QModelIndex& index) {
        framework::startDetached(openProof(m_proofModel->proofAt(index.row())));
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
    emptyColumn->addStretch(1);
    auto* emptyIcon = new framework::PlainLabel(QStringLiteral("⌕"));
    emptyIcon->setObjectName(QStringLiteral("hubEmptyStateIcon"));
    QFont iconFont = TextStyles::title();
    iconFont.setPixelSize(64);
    emptyIcon->setFont(iconFont);
    QColor faintGold = Palette::gold;
    faintGold.setAlphaF(0.3f);
    emptyIcon->setStyleSheet(QStringLiteral("color: %1;").arg(faintGold.name(QColor::HexArgb)));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    auto* emptyText = new framework::PlainLabel(
        m_localisation.tr("ui.notarisation_hub_screen.aucune_preuve_correspondante"));
    emptyText->setObjectName(QStringLiteral("hubEmptyStateText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(2);
    m_proofArea->addWidget(m_emptyState);
    column->addWidget(m_proofArea, 1);
    m_body->addWidget(content);
    return m_body;
}

QWidget* NotarisationHubScreen::filterRow() {
    auto* chips = new QWidget();
    chips->setObjectName(QStringLiteral("hubFilterRow"));
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const char* category : ProofTileLabels::categories) {
        const QString id = QString::fromLatin1(category);
        auto* chip = new QPushButton(ProofTileLabels::categoryLabel(m_localisation, id));
        chip->setObjectName(QStringLiteral("hubChip_") + id);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, id] {
            m_filter.selectedCategory = id;
            render();
        });
        m_chips.push_back(chip);
        row->addWidget(chip);
    }
    m_sortChip = new QPushButton();
    m_sortChip->setObjectName(QStringLiteral("hubSortChip"));
    m_sortChip->setCursor(Qt::PointingHandCursor);
    m_sortChip->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 16px; "
                       "padding: 6px 14px; font-weight: bold; }")
            .arg(Palette::gold.name()));
    connect(m_sortChip, &QPushButton::clicked, this, [this] {
        m_sortOldestFirst = !m_sortOldestFirst;
        render();
    });
    row->addWidget(m_sortChip);
    row->addStretch(1);
    m_sortChip->setText(m_localisation.tr("ui.notarisation_hub_screen.date_2"));
    return sideways(QStringLiteral("hubFilterScroll"), chips);
}

void NotarisationHubScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseLayout();
    placeAnchorButton();
}

void NotarisationHubScreen::placeAnchorButton() {
    m_anchorButton->adjustSize();
    const QSize size = m_anchorButton->sizeHint().expandedTo(QSize(200, 48));
    m_anchorButton->setGeometry((m_own->width() - size.width()) / 2, m_own->height() - size.height() - 16,
                                size.width(), size.height());
    m_anchorButton->raise();
}

void NotarisationHubScreen::chooseLayout() {
    const bool wide = window()->width() >= desktopMinimumWidth;
    if (wide && m_desktop == nullptr) {
        m_desktop = new NotarisationHubDesktopLayout(m_container);
        m_stack->addWidget(m_desktop);
        m_stack->setCurrentWidget(m_desktop);
    } else if (!wide && m_desktop != nullptr) {
        m_stack->setCurrentWidget(m_own);
        m_stack->removeWidget(m_desktop);
        framework::MountedGuard::markRemoved(*m_desktop);
        m_desktop->deleteLater();
        m_desktop = nullptr;
        // The desktop layout kept its own list while it stood: changes made there show here too.
        reloadHub();
    }
}

void NotarisationHubScreen::back() {
    auto* navigator = framework::Navigator::of(this);
    if (navigator == nullptr) {
        return;
    }
    if (navigator->canPop()) {
        navigator->pop();
        return;
    }
    const auto& pages = m_container.read(shell::destinationPagesProvider);
    if (pages.home) {
        navigator->pushAndRemoveUntil(pages.home(), QStringLiteral("/home"),
                                      [](const framework::Navigator::Route&) { return false; });
    }
}

void NotarisationHubScreen::reloadHub() {
    m_records = newestFirst(m_container.read(notarisationRepositoryProvider)->loadNotarisations());
    m_isLoading = false;
    render();
    framework::startDetached(purgeDrafts());
}

QCoro::Task<> NotarisationHubScreen::purgeDrafts() {
    const framework::MountedGuard guard(this);
    const std::shared_ptr<NotarisationRepository> repository =
        m_container.read(notarisationRepositoryProvider);
    const bool purged = co_await repository->purgeExpiredDrafts();
    if (purged && guard.mounted()) {
        m_records = newestFirst(repository->loadNotarisations());
        render();
        if (m_desktop != nullptr) {
            m_desktop->reloadHubDesktopProofs();
        }
    }
}

std::vector<NotarisationRecord> NotarisationHubScreen::visibleProofs() const {
    std::vector<NotarisationRecord> visible;
    std::copy_if(m_records.begin(), m_records.end(), std::back_inserter(visible),
                 [this](const NotarisationRecord& record) { return m_filter.matchesHubFilter(record); });
    std::stable_sort(visible.begin(), visible.end(),
                     [this](const NotarisationRecord& a, const NotarisationRecord& b) {
                         return m_sortOldestFirst ? a.timestamp < b.timestamp : a.timestamp > b.timestamp;
                     });
    return visible;
}

std::vector<LocalDirectory> NotarisationHubScreen::visibleFolders() const {
    std::vector<LocalDirectory> visible;
    std::copy_if(folders().begin(), folders().end(), std::back_inserter(visible),
                 [this](const LocalDirectory& folder) { return m_filter.showsFolder(folder); });
    return visible;
}

std::vector<LocalDirectory> NotarisationHubScreen::folderPath() const {
    std::vector<LocalDirectory> path;
    std::optional<QString> id = m_filter.currentFolderId;
    const std::vector<LocalDirectory>& list = folders();
    // The folder actions never make a loop; the bound keeps a damaged list from hanging the screen.
    while (id && path.size() <= list.size()) {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&id](const LocalDirectory& folder) { return folder.id == *id; });
        if (found == list.end() || found->id.isEmpty()) {
            break;
        }
        path.insert(path.begin(), *found);
        id = found->parentId;
    }
    return path;
}

void NotarisationHubScreen::openFolder(std::optional<QString> folderId) {
    m_filter.currentFolderId = std::move(folderId);
    render();
}

void NotarisationHubScreen::render() {
    m_body->setCurrentIndex(m_isLoading ? 0 : 1);
    const int total = int(m_records.size());
    const int anchored =
        int(std::count_if(m_records.begin(), m_records.end(),
                          [](const NotarisationRecord& record) { return !record.isDraft(); }));
    m_stats->setCounts(total, anchored);
    for (QPushButton* chip : m_chips) {
        chip->setStyleSheet(
            chipStyle(chip->objectName() == QStringLiteral("hubChip_") + m_filter.selectedCategory));
    }
    m_sortChip->setText(m_sortOldestFirst ? m_localisation.tr("ui.notarisation_hub_screen.date")
                                          : m_localisation.tr("ui.notarisation_hub_screen.date_2"));
    renderBreadcrumb();
    renderFolders();
    renderProofs();
}

void NotarisationHubScreen::renderBreadcrumb() {
    clearRebuiltLayout(*m_breadcrumbRow);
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
        connect(button, &QPushButton::clicked, this, [this, target] { openFolder(target); });
        m_breadcrumbRow->addWidget(button);
        return button;
    };
    const std::vector<LocalDirectory> path = folderPath();
    QPushButton* root =
        crumb(QStringLiteral("hubCrumbRoot"), m_localisation.tr("ui.notarisation_hub_screen.racine"),
              !m_filter.currentFolderId, std::nullopt);
    for (const LocalDirectory& folder : path) {
        auto* chevron = new framework::PlainLabel(QStringLiteral("›"));
        chevron->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
        m_breadcrumbRow->addWidget(chevron);
        crumb(QStringLiteral("hubCrumb_") + folder.id, folder.name, folder.id == m_filter.currentFolderId,
              folder.id);
    }
    m_breadcrumbRow->addStretch(1);
    // The row was empty when its scroll area was sized, and crumbs not shown yet count for nothing in
    // the row's own size hint: the root crumb gives the height.
    m_breadcrumbScroll->setFixedHeight(root->sizeHint().height() + 6);
}

void NotarisationHubScreen::renderFolders() {
    clearRebuiltLayout(*m_folderGrid);
    const std::vector<LocalDirectory> visible = visibleFolders();
    m_folderSection->setHidden(visible.empty());
    int index = 0;
    for (const LocalDirectory& folder : visible) {
        HubFolderTile::Actions actions;
        actions.open = [this, id = folder.id] {
            openFolder(id);
        };
        actions.rename = [this, folder] {
            framework::startDetached(folderOptions(folder));
        };
        actions.move = [this, folder] {
            framework::startDetached(moveFolder(folder));
        };
        actions.remove = [this, folder] {
            framework::startDetached(deleteFolder(folder));
        };
        m_folderGrid->addWidget(new HubFolderTile(m_localisation, folder, HubFolderTile::Form::card, actions),
                                index / 2, index % 2);
        ++index;
    }
}

void NotarisationHubScreen::renderProofs() {
    std::vector<NotarisationRecord> visible = visibleProofs();
    const bool none = visible.empty();
    const bool anyDraft = std::any_of(visible.begin(), visible.end(),
                                      [](const NotarisationRecord& proof) { return proof.isDraft(); });
    m_proofModel->setProofs(std::move(visible));
    // Redraws only while a draft's dot breathes in the list.
    if (anyDraft && !m_draftPulse->isActive()) {
        m_draftPulse->start();
    } else if (!anyDraft) {
        m_draftPulse->stop();
    }
    if (!none) {
        m_proofArea->setCurrentWidget(m_proofList);
    } else if (!m_folderSection->isHidden()) {
        m_proofArea->setCurrentWidget(m_noProofInFolder);
    } else {
        m_proofArea->setCurrentWidget(m_emptyState);
    }
}

QCoro::Task<> NotarisationHubScreen::newNotarisation() {
    const framework::MountedGuard guard(this);
    framework::startDetached(m_container.notifier(billing::billingInfoProvider).refreshBillingInfo());
    auto* navigator = framework::Navigator::of(this);
    const auto& pages = m_container.read(shell::destinationPagesProvider);
    if (navigator == nullptr || !pages.newNotarisation) {
        co_return;
    }
    const QVariant result =
        co_await navigator->pushForResult(pages.newNotarisation(), QStringLiteral("/new-notarisation"));
    if (guard.mounted() && result.isValid() && result.toBool()) {
        reloadHub();
    }
}

QCoro::Task<> NotarisationHubScreen::openProof(NotarisationRecord record) {
    const framework::MountedGuard guard(this);
    QWidget& host = *window();
    // Named, not temporaries of the awaited call: GCC destroys such temporaries twice.
    std::vector<LocalDirectory> known = folders();
    std::function<void()> onChanged = [this, guard] {
        if (guard.mounted()) {
            reloadHub();
        }
    };
    co_await proofs::showNotarisationBundleDetail(host, m_container, std::move(record), std::move(known),
                                                  std::move(onChanged));
}

QCoro::Task<> NotarisationHubScreen::newFolder() {
    const framework::MountedGuard guard(this);
    auto* dialog = new FolderNameDialog(
        m_localisation,
        {QStringLiteral("newFolderDialog"), m_localisation.tr("ui.notarisation_hub_screen.nouveau_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.nom_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.couleur_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.annuler"),
         m_localisation.tr("ui.notarisation_hub_screen.creer")},
        QString(), QString::fromLatin1(LocalDirectory::kDefaultColorHex), HexLetters::upper,
        FolderNameDialog::Closing::afterSave,
        [this, guard](QString name, QString colorHex) -> QCoro::Task<bool> {
            if (!guard.mounted()) {
                co_return false;
            }
            co_return co_await m_actions.createHubFolder(name, colorHex, m_filter.currentFolderId);
        });
    co_await FolderNameDialog::show(*window(), dialog);
}

QCoro::Task<> NotarisationHubScreen::folderOptions(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    auto* dialog = new FolderNameDialog(
        m_localisation,
        {QStringLiteral("folderOptionsDialog"),
         m_localisation.tr("ui.notarisation_hub_screen.options_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.nom_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.couleur_du_dossier"),
         m_localisation.tr("ui.notarisation_hub_screen.annuler"),
         m_localisation.tr("ui.notarisation_hub_screen.confirmer")},
        folder.name, folder.colorHex, HexLetters::upper, FolderNameDialog::Closing::afterSave,
        [this, guard, folder](QString name, QString colorHex) -> QCoro::Task<bool> {
            if (!guard.mounted()) {
                co_return false;
            }
            co_return co_await m_actions.updateHubFolder(folder, name, colorHex);
        });
    co_await FolderNameDialog::show(*window(), dialog);
}

QCoro::Task<> NotarisationHubScreen::moveFolder(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    auto* dialog =
        new MoveFolderDialog(m_localisation, folders(), folder,
                             [this, guard, folder](std::optional<QString> destination) -> QCoro::Task<bool> {
                                 if (!guard.mounted()) {
                                     co_return false;
                                 }
                                 co_return co_await m_actions.moveHubFolder(folder, destination);
                             });
    co_await MoveFolderDialog::show(*window(), dialog);
}

QCoro::Task<> NotarisationHubScreen::deleteFolder(LocalDirectory folder) {
    const framework::MountedGuard guard(this);
    co_await m_actions.deleteHubFolder(folder, m_records,
                                       [this, &folder](const HubFolderActions::Deletion& deletion) {
                                           if (m_filter.currentFolderId == folder.id) {
                                               m_filter.currentFolderId = deletion.parentId;
                                           }
                                       });
    if (guard.mounted()) {
        reloadHub();
    }
}

} // namespace quorvantis::notarisation

#include "moc_notarisation_hub_screen.cpp"
