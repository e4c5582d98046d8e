/*
 * Shows one workspace's shared vault and redraws it from the workspace provider's state. The
 * constructor builds the views and then sets two watches; these, a resize across the desktop width
 * and a change of the search text all lead to render(). It picks the loading, error, refused or
 * vault view and passes a loaded state on to renderVault(), which asks WorkspaceVaultFilter for
 * the folders, proofs and path to show. Opening a folder touches no widget here: the request goes
 * to the notifier, and the watch brings back the changed state.
 */
#include "workspaces/screens/workspace_vault_screen.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "session_providers.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "sizing/adaptive_sizing_provider.h"
#include "tasks/start_detached.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/page_app_bar.h"
#include "widgets/plain_label.h"
#include "widgets/text_label.h"
#include "workspaces/screens/provider_error_text.h"
#include "workspaces/screens/shared_proof_list.h"
#include "workspaces/screens/shared_proof_model.h"
#include "workspaces/screens/workspace_admin_screen.h"
#include "workspaces/screens/workspace_folder_section.h"
#include "workspaces/screens/workspace_snack_bar.h"
#include "workspaces/widgets/workspace_glyph.h"
#include "workspaces/widgets/workspace_stat_divider.h"
#include "workspaces/widgets/workspace_stat_tile.h"
#include "workspaces/workspace_notifier.h"
#include "workspaces/workspace_providers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

constexpr int kVaultMargin = 20;
// Side of the square canvas of both search icons. Their strokes use fixed coordinates up to 16,
// laid out for 18, so changing this value moves the edge of the canvas but does not scale the
// drawing.
constexpr int kVaultSearchIcon = 18;

// The alignment centres the text inside its label, not the label inside its parent. The label
// comes back without a place in a layout; the caller has to put it in one.
QLabel* vaultCentredText(const QString& objectName, const QString& text, const QFont& font,
                         const QColor& colour) {
    QLabel* label = framework::textLabel(objectName, text, font, colour);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A magnifier for the search field's leading end.
QIcon vaultSearchIcon() {
    QPixmap pixmap = framework::iconCanvas(kVaultSearchIcon);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::mutedText, 2, Qt::SolidLine, Qt::RoundCap));
    // The circle runs from 2 to 12 on both axes, so its centre is (7, 7) and its radius 5. On the
    // diagonal its edge lies near (10.5, 10.5), where the handle starting at (11, 11) meets it
    // under the 2 wide pen.
    painter.drawEllipse(QRectF(2, 2, 10, 10));
    painter.drawLine(QPointF(11, 11), QPointF(16, 16));
    return QIcon(pixmap);
}

// A cross for the clear button at the field's trailing end.
QIcon vaultClearIcon() {
    QPixmap pixmap = framework::iconCanvas(kVaultSearchIcon);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::mutedText, 2, Qt::SolidLine, Qt::RoundCap));
    // The two diagonals cross at (9, 9), the middle of the 18 wide canvas, with 4 left free at
    // each end for the round caps.
    painter.drawLine(QPointF(4, 4), QPointF(14, 14));
    painter.drawLine(QPointF(14, 4), QPointF(4, 14));
    return QIcon(pixmap);
}

// Stacks the widgets in the middle of a new page: the equal stretches before and after them share
// the spare height. The layout makes the page the widgets' parent, so they are deleted with it,
// and the caller must give the page itself a parent.
QWidget* vaultCentredColumn(const QString& objectName, std::initializer_list<QWidget*> widgets) {
    auto* page = new QWidget();
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    for (QWidget* widget : widgets) {
        // Texts take the whole width so that their wrapped lines get their height; they centre them.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->wordWrap()) {
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label);
        } else {
            // With an alignment the widget keeps its own preferred width; without one a badge or a
            // button would be drawn out over the whole column.
            column->addWidget(widget, 0, Qt::AlignHCenter);
        }
    }
    column->addStretch(1);
    return page;
}

// An optional without a value equals neither role, so a user who is not among the members gets
// false without a separate test.
bool administers(std::optional<WorkspaceRole> role) {
    return role == WorkspaceRole::owner || role == WorkspaceRole::admin;
}

// Empties a layout for rebuilding. Stretches have no widget, and deleting the null pointer they
// give is harmless. Widgets are deleted at once, not later, so pointers to them are dead on return
// and a search by object name can't find the old ones; renderSummary() counts on this. Layouts
// nested inside would lose their widgets from view of this loop, so the rows passed here hold
// widgets and stretches directly.
void clearLayout(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

// Members are initialised in the order the class declares them, not in the order of this list, so
// m_row must be declared before m_sidebar, which is given a reference to it. The constructor body
// makes no render() call of its own: drawing starts from a watch callback or from a resize that
// crosses the desktop width.
WorkspaceVaultScreen::WorkspaceVaultScreen(framework::state::ProviderContainer& container,
                                           QString workspaceId, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_texts(*container.read(framework::localisationProvider))
    , m_workspaceId(std::move(workspaceId))
    , m_row(new QHBoxLayout(this))
    , m_sidebar(m_texts, *m_row)
    , m_views(new QStackedWidget())
    , m_ref(container) {
    setObjectName(QStringLiteral("workspaceVaultScreen"));
    // A subclass of QWidget paints a style sheet background only with this attribute. The selector
    // names the object, so that the colour is not inherited by the widgets inside.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#workspaceVaultScreen { background: %1; }").arg(Palette::paper.name()));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_views->setObjectName(QStringLiteral("workspaceVaultViews"));

    m_loading = buildLoading();
    m_error =
        vaultCentredText(QStringLiteral("workspaceVaultError"), QString(), TextStyles::body(), Palette::ink);
    m_refused = buildRefused();
    m_vault = buildVault();
    // The cast gives the braced list one element type. With a QLabel pointer among QWidget
    // pointers the type could not be deduced and the loop would not compile.
    for (QWidget* view : {m_loading, static_cast<QWidget*>(m_error), m_refused, m_vault}) {
        m_views->addWidget(view);
    }
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both bars stand above the views, and at most one shows: the first with the vault in the
    // narrow layout, the second with the refused view. While loading or on an error there is
    // neither.
    column->addWidget(buildMobileBar());
    column->addWidget(buildRefusedBar());
    column->addWidget(m_views, 1);
    m_row->addLayout(column, 1);

    // Before the screen is laid out, width() is only a default size, so this is a first value.
    // resizeEvent() compares the real size with it and redraws when the layout differs.
    m_isDesktop = width() >= kDesktopMinimumWidth;
    // The watches come after all the widgets are built, because render() uses the bars, the views
    // and the vault's parts without null checks. A change of user needs a redraw as well as a new
    // e-mail address: the role line, the administration buttons and the proofs' current user all
    // depend on the uid.
    m_ref.watch(auth::authStateProvider, [this](const auto& value) {
        const auto* user = value.valueOrNull();
        m_sidebar.showUser(user != nullptr && user->has_value() ? (*user)->email : QString());
        render();
    });
    m_ref.watch(workspaceProvider, [this](const auto&) { render(); });
}

QWidget* WorkspaceVaultScreen::buildMobileBar() {
    m_mobileBar = new QWidget();
    m_mobileBar->setObjectName(QStringLiteral("workspaceVaultAppBar"));
    auto* row = new QHBoxLayout(m_mobileBar);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);
    auto* back = new QToolButton();
    back->setObjectName(QStringLiteral("workspaceVaultBack"));
    back->setAutoRaise(true);
    // The arrow is chosen from the layout direction once, when the bar is built; render() does not
    // choose it again.
    back->setIcon(framework::PageAppBar::backIcon(layoutDirection()));
    back->setIconSize(QSize(22, 22));
    back->setToolTip(m_texts.tr("ui.page_app_bar.retour"));
    // The button has only an icon, so the tooltip doubles as the name that screen readers
    // announce.
    back->setAccessibleName(back->toolTip());
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] { goBack(); });
    row->addWidget(back);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    titles->addWidget(framework::textLabel(QStringLiteral("workspaceVaultTitle"),
                                           m_texts.tr("ui.workspace_vault_screen.coffre_partage"),
                                           TextStyles::title(), Palette::ink));
    // Starts empty; renderVault() writes the role into it and hides it for a user without one.
    m_roleLine = framework::textLabel(QStringLiteral("workspaceVaultRole"), QString(), TextStyles::caption(),
                                      Palette::gold);
    titles->addWidget(m_roleLine);
    row->addLayout(titles, 1);
    // The narrow layout's way to the administration. renderVault() shows it to owners and admins
    // only, and the wide layout has its own button in the toolbar, because this bar is hidden
    // there.
    m_mobileAdministration = new QToolButton();
    m_mobileAdministration->setObjectName(QStringLiteral("workspaceVaultMobileAdministration"));
    m_mobileAdministration->setAutoRaise(true);
    m_mobileAdministration->setIcon(QIcon(workspaceGlyph(WorkspaceGlyph::key, Palette::ink, 22)));
    m_mobileAdministration->setIconSize(QSize(22, 22));
    m_mobileAdministration->setToolTip(m_texts.tr("ui.workspace_vault_screen.administration"));
    m_mobileAdministration->setAccessibleName(m_mobileAdministration->toolTip());
    m_mobileAdministration->setCursor(Qt::PointingHandCursor);
    connect(m_mobileAdministration, &QToolButton::clicked, this, [this] { openAdministration(); });
    row->addWidget(m_mobileAdministration);
    return m_mobileBar;
}

QWidget* WorkspaceVaultScreen::buildRefusedBar() {
    m_refusedBar = new framework::PageAppBar(QStringLiteral("workspaceVaultRefused"), QString(),
                                             m_texts.tr("ui.page_app_bar.retour"));
    // Drops the connections from the back button to the bar itself, whichever slot they call, so
    // that a click runs leave() alone. Otherwise a handler of the bar's own would run as well and
    // could go back a second time. It must precede the connect below only for clarity, since that
    // one has this screen as its receiver.
    QObject::disconnect(m_refusedBar->backButton(), &QToolButton::clicked, m_refusedBar, nullptr);
    connect(m_refusedBar->backButton(), &QToolButton::clicked, this, [this] { leave(); });
    return m_refusedBar;
}

QWidget* WorkspaceVaultScreen::buildLoading() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("workspaceVaultLoading"));
    auto* spinner = new framework::CircularProgressIndicator();
    spinner->setColor(Palette::gold);
    (new QVBoxLayout(page))->addWidget(spinner, 0, Qt::AlignCenter);
    return page;
}

QWidget* WorkspaceVaultScreen::buildRefused() {
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("workspaceVaultRefusedIcon"));
    icon->setPixmap(workspaceGlyph(WorkspaceGlyph::warning, Palette::refusedRed, 72));
    // Left empty here, because the reason is known only once a state carries an error; render()
    // writes it just before showing the view.
    m_refusedText = vaultCentredText(QStringLiteral("workspaceVaultRefusedText"), QString(),
                                     TextStyles::body(), Palette::mutedText);
    return vaultCentredColumn(QStringLiteral("workspaceVaultRefusedView"),
                              {icon,
                               vaultCentredText(QStringLiteral("workspaceVaultRefusedTitle"),
                                                m_texts.tr("ui.workspace_vault_screen.acces_refuse"),
                                                TextStyles::title(), Palette::ink),
                               m_refusedText});
}

QWidget* WorkspaceVaultScreen::buildVault() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("workspaceVaultContent"));
    auto* column = new QVBoxLayout(page);
    // No margin at the bottom, so the list scrolls right to the screen's edge; the list column
    // keeps 24 free below its last row instead.
    column->setContentsMargins(kVaultMargin, 16, kVaultMargin, 0);
    column->setSpacing(14);
    m_summary = new QWidget();
    m_summary->setObjectName(QStringLiteral("workspaceVaultSummary"));
    m_summary->setAttribute(Qt::WA_StyledBackground);
    m_summary->setStyleSheet(QStringLiteral("#workspaceVaultSummary { background: %1; border-radius: 16px; }")
                                 .arg(Palette::darkColumn.name()));
    // The row stays empty until renderSummary() puts in the tiles, whose form depends on the
    // layout.
    m_summaryRow = new QHBoxLayout(m_summary);
    m_summaryRow->setContentsMargins(16, 14, 16, 14);
    column->addWidget(m_summary);
    column->addWidget(buildSearch());
    column->addWidget(buildToolbar());
    auto* path = new QWidget();
    path->setObjectName(QStringLiteral("workspaceVaultPath"));
    m_pathRow = new QHBoxLayout(path);
    m_pathRow->setContentsMargins(0, 0, 0, 0);
    m_pathRow->setSpacing(4);
    auto* pathScroll = new QScrollArea();
    pathScroll->setObjectName(QStringLiteral("workspaceVaultPathScroll"));
    // A deep path scrolls sideways within the fixed height instead of widening the whole page. The
    // area takes over the path widget, while m_pathRow stays the handle through which renderPath()
    // refills it.
    pathScroll->setWidget(path);
    pathScroll->setWidgetResizable(true);
    pathScroll->setFrameShape(QFrame::NoFrame);
    pathScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pathScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pathScroll->setFixedHeight(34);
    // The path widget sits below the area's viewport, two levels down, which is what the second
    // selector reaches; with the first alone it could still paint its own background over the
    // page.
    pathScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: "
                                             "transparent; }"));
    column->addWidget(pathScroll);

    m_body = new QStackedWidget();
    m_body->setObjectName(QStringLiteral("workspaceVaultBody"));
    m_list = buildBodyList();
    m_empty = buildEmpty();
    m_noResults = buildNoResults();
    for (QWidget* body : {m_list, m_empty, m_noResults}) {
        m_body->addWidget(body);
    }
    column->addWidget(m_body, 1);
    return page;
}

QWidget* WorkspaceVaultScreen::buildSearch() {
    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("workspaceVaultSearch"));
    m_search->setPlaceholderText(m_texts.tr("ui.workspace_vault_screen.rechercher_par_titre_description_ou"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setFont(TextStyles::body());
    m_search->setMinimumHeight(44);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit#workspaceVaultSearch { background: %1; border: 1px solid %2; "
                       "border-radius: 12px; padding: 0 8px; color: %3; }"
                       "QLineEdit#workspaceVaultSearch:focus { border-color: %4; }")
            .arg(Palette::white.name(), Palette::hubBorder.name(), Palette::ink.name(),
                 Palette::gold.name()));
    m_search->addAction(vaultSearchIcon(), QLineEdit::LeadingPosition);
    m_searchClear = m_search->addAction(vaultClearIcon(), QLineEdit::TrailingPosition);
    m_searchClear->setObjectName(QStringLiteral("workspaceVaultSearchClear"));
    m_searchClear->setToolTip(m_texts.tr("ui.move_to_folder_dialog.effacer_la_recherche"));
    // Hidden to match the empty field; from then on renderVault() decides from the search text.
    m_searchClear->setVisible(false);
    connect(m_searchClear, &QAction::triggered, this, [this] { setSearch(QString()); });
    // textEdited comes only from the user's typing, not from setText(). So setSearch() can fill
    // the field without running this handler, and has to store the text and redraw by itself. The
    // text is stored as typed, white space included, and WorkspaceVaultFilter decides what counts
    // as a search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_searchQuery = text;
        render();
    });
    return m_search;
}

QWidget* WorkspaceVaultScreen::buildToolbar() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("workspaceVaultToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The title takes the stretch, which pushes the buttons to the far end of the bar, also when
    // the administration button is hidden.
    row->addWidget(framework::textLabel(QStringLiteral("workspaceVaultExplorerTitle"),
                                        m_texts.tr("ui.workspace_vault_screen.explorateur_zk"),
                                        TextStyles::bold(TextStyles::label()), Palette::ink),
                   1);
    m_desktopAdministration = new framework::AppButton(QStringLiteral("workspaceVaultAdministration"),
                                                       m_texts.tr("ui.workspace_vault_screen.administration"),
                                                       framework::AppButton::Kind::outlined);
    connect(m_desktopAdministration, &QPushButton::clicked, this, [this] { openAdministration(); });
    row->addWidget(m_desktopAdministration);
    auto* newFolder = new framework::AppButton(QStringLiteral("workspaceVaultNewFolder"),
                                               m_texts.tr("ui.workspace_vault_screen.nouveau_dossier"));
    connect(newFolder, &QPushButton::clicked, this, [this] { createFolder(); });
    row->addWidget(newFolder);
    return bar;
}

QWidget* WorkspaceVaultScreen::buildBodyList() {
    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("workspaceVaultListColumn"));
    // Folders and proofs lie in a single column inside one scroll area, so they move together. The
    // column's parts are built once; renderVault() only shows, hides and refills them.
    m_listColumn = new QVBoxLayout(column);
    m_listColumn->setContentsMargins(0, 4, 0, 24);
    m_listColumn->setSpacing(12);
    m_foldersTitle = framework::textLabel(QStringLiteral("workspaceVaultFoldersTitle"),
                                          m_texts.tr("ui.workspace_vault_screen.dossiers"),
                                          TextStyles::bold(TextStyles::label()), Palette::mutedText);
    m_listColumn->addWidget(m_foldersTitle);
    m_listColumn->addWidget(buildFolderSection());
    m_proofsTitle = framework::textLabel(QStringLiteral("workspaceVaultProofsTitle"),
                                         m_texts.tr("ui.workspace_vault_screen.preuves_2"),
                                         TextStyles::bold(TextStyles::label()), Palette::mutedText);
    m_listColumn->addWidget(m_proofsTitle);
    m_proofs = new SharedProofList(m_texts);
    // The row counts the proofs as shown, not the bundles of the state. tapProof() and
    // showProofMenu() look it up in the list's model, which holds the same order.
    connect(m_proofs, &SharedProofList::tapped, this, [this](int row) { tapProof(row); });
    connect(m_proofs, &SharedProofList::menuRequested, this,
            [this](int row, QPoint position) { showProofMenu(row, position); });
    m_listColumn->addWidget(m_proofs);
    m_folderWithoutProofs =
        vaultCentredText(QStringLiteral("workspaceVaultFolderWithoutProofs"),
                         m_texts.tr("ui.workspace_vault_screen.ce_dossier_ne_contient_pas"),
                         TextStyles::body(), Palette::mutedText);
    m_folderWithoutProofs->setContentsMargins(0, 24, 0, 0);
    m_listColumn->addWidget(m_folderWithoutProofs);
    // Takes the spare height when the content is short, so that the titles and rows stay at the
    // top.
    m_listColumn->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("workspaceVaultList"));
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #workspaceVaultListColumn { background: transparent; }"));
    return scroll;
}

QWidget* WorkspaceVaultScreen::buildFolderSection() {
    WorkspaceFolderSection::Actions actions;
    // The section hands over the id of a folder, so this way never leads to the root; that is
    // reached through the path bar or the back button.
    actions.open = [this](const QString& folderId) {
        openFolder(folderId);
    };
    // folderContext() runs at each click, not when the section is built, so the dialog gets the
    // layout of that moment even after a resize.
    actions.options = [this](const QString& folderId, const QString& shownName, const QString& colorHex) {
        framework::startDetached(
            WorkspaceFolderDialogs::showFolderOptions(folderContext(), folderId, shownName, colorHex));
    };
    m_folders = new WorkspaceFolderSection(m_texts, std::move(actions));
    m_folders->setObjectName(QStringLiteral("workspaceVaultFolders"));
    return m_folders;
}

QWidget* WorkspaceVaultScreen::buildEmpty() {
    return vaultCentredColumn(
        QStringLiteral("workspaceVaultEmpty"),
        {workspaceRoundBadge(QStringLiteral("workspaceVaultEmptyIcon"), WorkspaceGlyph::folder,
                             Palette::gold),
         vaultCentredText(QStringLiteral("workspaceVaultEmptyTitle"),
                          m_texts.tr("ui.workspace_vault_screen.aucune_preuve_partagee"), TextStyles::title(),
                          Palette::ink),
         vaultCentredText(QStringLiteral("workspaceVaultEmptyText"),
                          m_texts.tr("ui.workspace_vault_screen.les_preuves_deposees_dans_ce"),
                          TextStyles::body(), Palette::mutedText)});
}

QWidget* WorkspaceVaultScreen::buildNoResults() {
    // Filled by renderVault() with the search text. It is created ahead of the column because the
    // braced list below needs the finished widget.
    m_noResultsText = vaultCentredText(QStringLiteral("workspaceVaultNoResultsText"), QString(),
                                       TextStyles::body(), Palette::mutedText);
    auto* reset = new framework::AppButton(QStringLiteral("workspaceVaultResetSearch"),
                                           m_texts.tr("ui.workspace_vault_screen.reinitialiser_la_recherche"),
                                           framework::AppButton::Kind::text);
    connect(reset, &QPushButton::clicked, this, [this] { setSearch(QString()); });
    return vaultCentredColumn(QStringLiteral("workspaceVaultNoResults"),
                              {workspaceRoundBadge(QStringLiteral("workspaceVaultNoResultsIcon"),
                                                   WorkspaceGlyph::proof, Palette::mutedText),
                               vaultCentredText(QStringLiteral("workspaceVaultNoResultsTitle"),
                                                m_texts.tr("ui.workspace_vault_screen.aucun_resultat_trouve"),
                                                TextStyles::title(), Palette::ink),
                               m_noResultsText, reset});
}

// Redraws only when the width crosses the minimum, not at each step of a drag. Growing from one
// pixel below the minimum to exactly the minimum counts as crossing, because the test is "at
// least"; growing further from there does nothing. m_isDesktop is left to render(), which works it
// out anew.
void WorkspaceVaultScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if ((event->size().width() >= kDesktopMinimumWidth) != m_isDesktop) {
        render();
    }
}

// Empty while the sign-in state has no value or holds no user. The state is read afresh on each
// call, so no copy of the uid can go stale here.
QString WorkspaceVaultScreen::myUid() const {
    const auto* user = m_container.read(auth::authStateProvider).valueOrNull();
    return user != nullptr && user->has_value() ? (*user)->uid : QString();
}

// None when no member has the current uid, which then hides the role line and both administration
// buttons. The first match counts if a uid occurs twice.
std::optional<WorkspaceRole> WorkspaceVaultScreen::myRole(const WorkspaceState& state) const {
    const QString uid = myUid();
    const auto me = std::find_if(state.members.begin(), state.members.end(),
                                 [&](const WorkspaceMember& member) { return member.uid == uid; });
    // The two branches need a common type: nullopt and a bare role have none, so the role is
    // wrapped explicitly.
    return me == state.members.end() ? std::nullopt : std::optional<WorkspaceRole>(me->role);
}

// The sidebar and the narrow bar exclude each other, and both go when the vault is not shown. It
// relies on m_isDesktop being current, which is why render() sets that first.
void WorkspaceVaultScreen::placeFrame(bool vaultShown) {
    m_sidebar.setVisible(vaultShown && m_isDesktop);
    m_mobileBar->setVisible(vaultShown && !m_isDesktop);
}

// The order of the tests is the order of precedence. An error of the provider wins even if a value
// is there too; a missing or loading state shows the spinner, so an error text in a state still
// loading waits; only then does the state's own error lead to the refused view. What remains is a
// loaded state for the vault.
void WorkspaceVaultScreen::render() {
    m_isDesktop = width() >= kDesktopMinimumWidth;
    const auto& value = m_container.read(workspaceProvider);
    const WorkspaceState* state = value.valueOrNull();
    QWidget* view = m_vault;
    if (value.hasError()) {
        m_error->setText(m_texts.tr("ui.workspace_vault_screen.erreur",
                                    {{QStringLiteral("e"), providerErrorText(value.error())}}));
        view = m_error;
    } else if (state == nullptr || state->isLoading) {
        view = m_loading;
    } else if (state->error) {
        m_refusedText->setText(*state->error);
        view = m_refused;
    }
    placeFrame(view == m_vault);
    m_refusedBar->setVisible(view == m_refused);
    // The pointer is known to be set here: a null state has already led to the error or the
    // loading view, so m_vault is left only for a real one.
    if (view == m_vault) {
        renderVault(*state);
    }
    // The view comes to the front last, once its text or content is up to date, so the previous
    // content does not show through.
    m_views->setCurrentWidget(view);
}

void WorkspaceVaultScreen::renderVault(const WorkspaceState& state) {
    const std::optional<WorkspaceRole> role = myRole(state);
    m_roleLine->setVisible(role.has_value());
    m_roleLine->setText(role ? workspaceRoleToString(*role) : QString());
    m_mobileAdministration->setVisible(administers(role));
    // The toolbar is there in both layouts, so this button needs the width test as well; the
    // narrow one needs none, because its bar is hidden in the wide layout.
    m_desktopAdministration->setVisible(m_isDesktop && administers(role));
    // This asks for any text at all, not for an active search: two spaces filter nothing, yet they
    // stand in the field and can be cleared.
    m_searchClear->setVisible(!m_searchQuery.isEmpty());
    renderSummary(state);
    renderPath(state);

    // Both results are positions in this state's own vectors. They hold only for this state, so
    // they are used up within this call and not kept.
    const std::vector<std::size_t> children = WorkspaceVaultFilter::subFolders(state);
    const std::vector<std::size_t> shown = WorkspaceVaultFilter::shownProofs(state, m_searchQuery);
    m_foldersTitle->setVisible(!children.empty());
    m_folders->setFolders(state.directories, children, state.directoryMetadata, m_isDesktop);
    m_folders->setVisible(!children.empty());
    m_proofsTitle->setVisible(!shown.empty());
    m_proofs->setVisible(!shown.empty());
    renderProofs(state, shown);
    // Stands in for the proof list when there is something else to see: with two sub-folders and
    // no proofs it shows below them, while with no sub-folders either it stays hidden and the body
    // chosen below speaks for the folder.
    m_folderWithoutProofs->setVisible(shown.empty() && !children.empty());

    switch (WorkspaceVaultFilter::bodyOf(children.size(), shown.size(), m_searchQuery)) {
    case WorkspaceVaultFilter::Body::list:
        m_body->setCurrentWidget(m_list);
        break;
    case WorkspaceVaultFilter::Body::noResults:
        m_noResultsText->setText(m_texts.tr("ui.workspace_vault_screen.aucune_preuve_ne_correspond_a",
                                            {{QStringLiteral("searchQuery"), m_searchQuery}}));
        m_body->setCurrentWidget(m_noResults);
        break;
    case WorkspaceVaultFilter::Body::empty:
        m_body->setCurrentWidget(m_empty);
        break;
    }
}

// The proof figure counts all the bundles of the workspace, not those shown: with 12 bundles and 3
// of them in the open folder, the tile says 12.
void WorkspaceVaultScreen::renderSummary(const WorkspaceState& state) {
    const QString members = QString::number(state.members.size());
    const QString proofs = QString::number(state.bundles.size());
    // The tiles are rebuilt only when the layout changes. The first call must find the two values
    // unequal, because only this block sets the two figure labels, and they are written below
    // without a null check.
    if (m_summaryCompact != m_isDesktop) {
        m_summaryCompact = m_isDesktop;
        clearLayout(*m_summaryRow);
        const framework::AdaptiveSizing& sizing = m_container.read(framework::adaptiveSizingProvider);
        // The wide layout is the one that gets the compact tiles.
        const bool compact = m_isDesktop;
        // The three tiles have the same stretch and so share the width evenly, while the dividers
        // keep their own. The third tile shows a fixed text and needs no update later.
        m_summaryRow->addWidget(new WorkspaceStatTile(QStringLiteral("workspaceVaultMembers"), members,
                                                      m_texts.tr("ui.workspace_vault_screen.membres"),
                                                      WorkspaceGlyph::people, compact, sizing),
                                1);
        m_summaryRow->addWidget(new WorkspaceStatDivider(compact, sizing));
        m_summaryRow->addWidget(new WorkspaceStatTile(QStringLiteral("workspaceVaultProofs"), proofs,
                                                      m_texts.tr("ui.workspace_vault_screen.preuves"),
                                                      WorkspaceGlyph::proof, compact, sizing),
                                1);
        m_summaryRow->addWidget(new WorkspaceStatDivider(compact, sizing));
        m_summaryRow->addWidget(new WorkspaceStatTile(QStringLiteral("workspaceVaultKey"),
                                                      QStringLiteral("E2EE"),
                                                      m_texts.tr("ui.workspace_vault_screen.wmk_actif"),
                                                      WorkspaceGlyph::key, compact, sizing),
                                1);
        // The labels are found by the tile's object name with "Value" added, so renaming a tile
        // here means changing these lookups too. The earlier tiles are already deleted and can't
        // be found in their place.
        m_membersFigure = m_summary->findChild<QLabel*>(QStringLiteral("workspaceVaultMembersValue"));
        m_proofsFigure = m_summary->findChild<QLabel*>(QStringLiteral("workspaceVaultProofsValue"));
    }
    // The figures change with every snapshot; the tiles only with the layout.
    m_membersFigure->setText(members);
    m_proofsFigure->setText(proofs);
}

void WorkspaceVaultScreen::renderPath(const WorkspaceState& state) {
    std::vector<WorkspaceVaultFilter::PathItem> items = WorkspaceVaultFilter::path(state);
    // An unchanged path keeps its buttons, so a new snapshot does not take away the focus or the
    // press of one in use. Names are compared along with ids, so a renamed folder still redraws
    // the bar.
    if (m_pathShown == items) {
        return;
    }
    clearLayout(*m_pathRow);
    for (std::size_t at = 0; at < items.size(); ++at) {
        // A chevron precedes each item but the first. For the root, A and B, the items are 0 to 2,
        // the chevrons 1 and 2, and item 2 is the last, set in bold gold as the open folder.
        if (at > 0) {
            auto* chevron = new framework::PlainLabel(QStringLiteral("›"));
            chevron->setObjectName(QStringLiteral("workspaceVaultPathChevron_%1").arg(at));
            chevron->setFont(TextStyles::title());
            chevron->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
            m_pathRow->addWidget(chevron);
        }
        const bool last = at + 1 == items.size();
        auto* item = new QPushButton(items[at].name);
        item->setObjectName(QStringLiteral("workspaceVaultPath_%1").arg(at));
        item->setFlat(true);
        item->setCursor(Qt::PointingHandCursor);
        item->setFont(last ? TextStyles::bold(TextStyles::body()) : TextStyles::body());
        item->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 6px; "
                                           "text-align: left; background: transparent; }")
                                .arg((last ? Palette::gold : Palette::mutedText).name()));
        // The id is copied into the handler, because the vector is moved away at the end and
        // replaced on a later redraw. The root's item carries no id, which openFolder() passes on
        // as the root.
        connect(item, &QPushButton::clicked, this, [this, id = items[at].id] { openFolder(id); });
        m_pathRow->addWidget(item);
    }
    // Keeps the items together at the leading end. clearLayout() removes this stretch with them,
    // so it is added again each time.
    m_pathRow->addStretch(1);
    m_pathShown = std::move(items);
}

void WorkspaceVaultScreen::renderProofs(const WorkspaceState& state, const std::vector<std::size_t>& shown) {
    const QString uid = myUid();
    std::vector<SharedProofTile::Data> tiles;
    tiles.reserve(shown.size());
    // Rows follow the order of the indexes, so row 0 is shown[0]. If that is 4, a tap on the first
    // row concerns state.bundles[4].
    for (const std::size_t index : shown) {
        const WorkspaceBundleModel& bundle = state.bundles[index];
        SharedProofTile::Data tile;
        tile.bundleId = bundle.bundleId;
        tile.authorUid = bundle.authorUid;
        tile.currentUserId = uid;
        // Local time is worked out for the rows painted, not for every row.
        tile.sharedAt = QDateTime::fromMSecsSinceEpoch(bundle.createdAt, Qt::UTC);
        tile.isDesktop = m_isDesktop;
        tiles.push_back(std::move(tile));
    }
    // The tiles carry no metadata of their own yet; it goes along as a separate argument. A tile
    // whose metadata is still null later is treated as not decrypted by the tap and menu handlers.
    m_proofs->setProofs(std::move(tiles), state.bundleMetadata);
}

// Goes up one folder at a time and leaves only from the root, or when there is no state to go by.
// From B inside A, three presses open A, open the root and then leave the screen.
void WorkspaceVaultScreen::goBack() {
    const WorkspaceState* state = m_container.read(workspaceProvider).valueOrNull();
    if (state == nullptr || !state->currentDirectoryId) {
        leave();
        return;
    }
    openFolder(WorkspaceVaultFilter::parentOfCurrent(*state));
}

void WorkspaceVaultScreen::leave() {
    shell::goBackOrHome(*this);
}

void WorkspaceVaultScreen::openAdministration() {
    // Outside a navigator nothing happens, and no administration screen is created that nobody
    // would own.
    if (framework::Navigator* navigator = framework::Navigator::of(this)) {
        navigator->push(new WorkspaceAdminScreen(m_container, m_workspaceId),
                        QStringLiteral("/workspace/admin"));
    }
}

// None opens the root. The search text is not cleared, so a search goes on across folders.
void WorkspaceVaultScreen::openFolder(std::optional<QString> folderId) {
    m_container.notifier(workspaceProvider).navigateToDirectory(std::move(folderId));
}

// Built anew for each dialog, so that m_isDesktop is the layout at the time of opening. The
// context refers to this screen as the dialogs' host.
WorkspaceFolderDialogs::Context WorkspaceVaultScreen::folderContext() {
    return {m_container, this, m_isDesktop};
}

void WorkspaceVaultScreen::createFolder() {
    framework::startDetached(WorkspaceFolderDialogs::showCreateFolderDialog(folderContext()));
}

// Sets the field and the stored text together, since setText() does not trigger the handler for
// typed text. Setting one alone would leave the field and the filtered list at odds. Both the
// clear button and the reset button pass an empty text.
void WorkspaceVaultScreen::setSearch(const QString& text) {
    m_search->setText(text);
    m_searchQuery = text;
    render();
}

void WorkspaceVaultScreen::tapProof(int row) {
    const SharedProofTile::Data& tile = m_proofs->model().proofAt(row);
    // Without decrypted metadata there are no details to open, so the tap answers with a message
    // instead of doing nothing.
    if (!tile.metadata) {
        showWorkspaceOutcome(*this, m_texts.tr("ui.workspace_vault_screen.cette_preuve_est_chiffree_de"),
                             false);
        return;
    }
    framework::startDetached(SharedProofTile::openSharedProofDetails(*this, m_container, *tile.metadata,
                                                                     tile.sharedAt, m_isDesktop));
}

void WorkspaceVaultScreen::showProofMenu(int row, QPoint globalPosition) {
    const SharedProofTile::Data& tile = m_proofs->model().proofAt(row);
    // No menu at all without metadata: the details entry needs it, and the handler below copies it
    // from the pointer.
    if (tile.metadata == nullptr) {
        return;
    }
    // Copies: the rows may change while the menu is open.
    const QString bundleId = tile.bundleId;
    const WorkspaceBundleMetadata metadata = *tile.metadata;
    const QDateTime sharedAt = tile.sharedAt;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sharedProofMenu"));
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself on closing. The parent covers the case where the screen goes first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* details =
        menu->addAction(QIcon(workspaceGlyph(WorkspaceGlyph::proof, Palette::successGreen, 18)),
                        m_texts.tr("ui.workspace_vault_screen.details_de_la_preuve"));
    details->setObjectName(QStringLiteral("sharedProofMenuDetails"));
    // The handler tells the entries apart by this data, because their labels change with the
    // language.
    details->setData(QStringLiteral("details"));
    QAction* move = menu->addAction(QIcon(workspaceGlyph(WorkspaceGlyph::folder, Palette::gold, 18)),
                                    m_texts.tr("ui.workspace_vault_screen.deplacer_le_fichier"));
    move->setObjectName(QStringLiteral("sharedProofMenuMove"));
    move->setData(QStringLiteral("move"));
    connect(menu, &QMenu::triggered, this, [this, bundleId, metadata, sharedAt](QAction* chosen) {
        // Any entry other than "move" opens the details, so a further entry needs its own branch
        // here.
        if (chosen->data().toString() == QLatin1String("move")) {
            framework::startDetached(SharedProofTile::moveSharedProof(*this, m_container, bundleId));
        } else {
            framework::startDetached(
                SharedProofTile::openSharedProofDetails(*this, m_container, metadata, sharedAt, m_isDesktop));
        }
    });
    // The button sits at the row's right end: without room to the right the menu opens leftwards.
    QPoint at = globalPosition;
    // The menu has not been laid out yet, so its width comes from the size hint.
    const int width = menu->sizeHint().width();
    // Both sides are in screen coordinates. With the window's right edge at 1000, a menu 180 wide
    // asked for at 900 would reach 1080, so it moves to 720 and ends at the button.
    if (at.x() + width > window()->geometry().right()) {
        at.rx() -= width;
    }
    menu->popup(at);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_vault_screen.cpp"
