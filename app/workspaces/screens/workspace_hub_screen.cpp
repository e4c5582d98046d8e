/*
 * Holds both hub layouts at once and shows one of them according to its own width. Both are built
 * in the constructor and share one opening object; each resize only switches their visibility, so
 * neither is rebuilt when the window crosses the limit. The narrow layout is assembled here, with
 * its app bar, add menu and list, while the wide one is a class of its own. Reading the list again
 * means invalidating the workspace provider, from the refresh button or the keyboard.
 */
#include "workspaces/screens/workspace_hub_screen.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/page_app_bar.h"
#include "widgets/text_label.h"
#include "workspaces/screens/workspace_hub_body.h"
#include "workspaces/screens/workspace_hub_desktop_layout.h"
#include "workspaces/widgets/workspace_glyph.h"
#include "workspaces/workspace_providers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

// Members are initialised in the order of their declaration, which matters here: both layouts keep
// references to m_opening, and buildMobile reads m_container, so these two must come first.
WorkspaceHubScreen::WorkspaceHubScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_opening(container, *this)
    , m_desktop(new WorkspaceHubDesktopLayout(container, m_opening))
    , m_mobile(buildMobile()) {
    setObjectName(QStringLiteral("workspaceHubScreen"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this widget alone, so the background does not spread to the children.
    setStyleSheet(QStringLiteral("#workspaceHubScreen { background: %1; }").arg(Palette::paper.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_desktop);
    layout->addWidget(m_mobile);
    // Chooses a layout at once, so that both are not visible together before the first resize
    // event.
    place();
}

WorkspaceHubScreen::~WorkspaceHubScreen() = default;

// Returns a widget without a parent; the constructor's layout adopts it. The handlers capture this
// and reach the opening object and the container through the screen, so they depend on members set
// before this call.
QWidget* WorkspaceHubScreen::buildMobile() {
    const framework::Localisation& texts = *m_container.read(framework::localisationProvider);
    auto* mobile = new QWidget();
    mobile->setObjectName(QStringLiteral("workspaceHubMobileLayout"));
    auto* column = new QVBoxLayout(mobile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("workspaceHubAppBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    row->setSpacing(8);
    auto* back = new QToolButton();
    back->setObjectName(QStringLiteral("workspaceHubBack"));
    back->setAutoRaise(true);
    // The icon follows the layout direction at the time of building.
    back->setIcon(framework::PageAppBar::backIcon(layoutDirection()));
    back->setIconSize(QSize(22, 22));
    back->setToolTip(texts.tr("ui.page_app_bar.retour"));
    // The button shows only an icon, so the tooltip's text doubles as its name for screen readers.
    back->setAccessibleName(back->toolTip());
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] { goBack(); });
    row->addWidget(back);
    row->addWidget(framework::textLabel(QStringLiteral("workspaceHubTitle"),
                                        texts.tr("ui.workspace_hub_screen.workspaces"), TextStyles::title(),
                                        Palette::ink),
                   1);
    // No pull gesture on a desktop: the list is read again from this button or F5.
    auto* refresh = new QToolButton();
    refresh->setObjectName(QStringLiteral("workspaceHubRefresh"));
    refresh->setAutoRaise(true);
    refresh->setIcon(workspaceGlyph(WorkspaceGlyph::refresh, Palette::gold, 22));
    refresh->setIconSize(QSize(22, 22));
    refresh->setToolTip(texts.tr("ui.workspace_hub_screen.actualiser"));
    refresh->setAccessibleName(refresh->toolTip());
    // Only marks the provider's value as stale; the button does not touch the list widget itself.
    connect(refresh, &QToolButton::clicked, this, [this] { m_container.invalidate(workspaceProvider); });
    row->addWidget(refresh);
    auto* add = new QToolButton();
    add->setObjectName(QStringLiteral("workspaceHubAdd"));
    add->setIcon(workspaceGlyph(WorkspaceGlyph::add, Palette::white, 20));
    add->setIconSize(QSize(20, 20));
    // The fixed 40 px square and the 20 px radius in the style sheet below belong together: half
    // the side gives a circle, so change both or neither.
    add->setFixedSize(40, 40);
    // A plain click opens the menu, and for that reason no clicked handler is connected.
    add->setPopupMode(QToolButton::InstantPopup);
    add->setCursor(Qt::PointingHandCursor);
    // The second rule removes the arrow Qt draws on a button with a menu, which would sit beside
    // the plus in the circle.
    add->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; } "
                                      "QToolButton::menu-indicator { image: none; width: 0; }")
                           .arg(Palette::gold.name()));
    // The button is given as parent because setMenu does not take ownership of the menu.
    auto* menu = new QMenu(add);
    menu->setObjectName(QStringLiteral("workspaceHubAddMenu"));
    QAction* create = menu->addAction(workspaceGlyph(WorkspaceGlyph::add, Palette::gold),
                                      texts.tr("ui.workspace_hub_screen.creer_un_workspace"));
    create->setObjectName(QStringLiteral("create"));
    QAction* join = menu->addAction(workspaceGlyph(WorkspaceGlyph::join, Palette::workspaceAdminBlue),
                                    texts.tr("ui.workspace_hub_screen.rejoindre_via_code"));
    join->setObjectName(QStringLiteral("join"));
    connect(create, &QAction::triggered, this, [this] { m_opening.openCreate(); });
    connect(join, &QAction::triggered, this, [this] { m_opening.openJoin(); });
    add->setMenu(menu);
    row->addWidget(add);
    column->addWidget(bar);
    // Unlike the wide layout, a card here waits for the selection to complete before the vault
    // opens, so the coroutine is started detached from the click.
    column->addWidget(new WorkspaceHubBody(m_container, WorkspaceHubCard::Form::mobile, m_opening,
                                           [this](const QString& id) {
                                               framework::startDetached(m_opening.openAfterSelection(id));
                                           }),
                      1);
    return mobile;
}

// The limit itself counts as wide: 1024 px shows the desktop layout, 1023 px the mobile one.
bool WorkspaceHubScreen::showsDesktop() const {
    return width() >= kDesktopMinimumWidth;
}

// The base class handles the event first; place then reads the width that the widget already has.
void WorkspaceHubScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void WorkspaceHubScreen::keyPressEvent(QKeyEvent* event) {
    // F5 acts only in the narrow layout, which is the one with a refresh button; in the wide one
    // the key goes on to the base class.
    if (event->key() == Qt::Key_F5 && !showsDesktop()) {
        m_container.invalidate(workspaceProvider);
        return;
    }
    // Keys not used here must reach the base class, which ignores them so that they can travel on
    // to the parent.
    QWidget::keyPressEvent(event);
}

// Exactly one layout is visible after this call, and the hidden one takes no room in the box
// layout.
void WorkspaceHubScreen::place() {
    const bool desktop = showsDesktop();
    m_desktop->setVisible(desktop);
    m_mobile->setVisible(!desktop);
}

// Does nothing outside a navigator. With a page below, it pops; otherwise it pushes home under the
// route "/", and the predicate that is false for each route lets none of the old ones stay.
void WorkspaceHubScreen::goBack() {
    framework::Navigator* navigator = framework::Navigator::of(this);
    if (navigator == nullptr) {
        return;
    }
    if (navigator->canPop()) {
        navigator->pop();
        return;
    }
    // The only page: home takes the whole stack instead of the application closing.
    navigator->pushAndRemoveUntil(m_container.read(shell::destinationPagesProvider).home(),
                                  QStringLiteral("/"),
                                  [](const framework::Navigator::Route&) { return false; });
}

} // namespace quorvantis::workspaces

#include "moc_workspace_hub_screen.cpp"
