/*
 * Hosts two vault layouts in one stack and shows the one that fits the window. The narrow layout
 * is built in the constructor, while the desktop one is made by chooseLayout the first time the
 * window is wide enough. Both receive the same VaultSession. chooseLayout runs at construction and
 * again on resize events; the narrow layout's back and sign-out actions navigate through the shell
 * helpers.
 */
#include "vault/screens/local_vault_screen.h"

#include "auth_providers.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "shell/root/pop_to_root.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/screens/local_vault_desktop_layout.h"
#include "vault/screens/vault_session.h"
#include "vault/screens/vault_tabs.h"
#include "widgets/after_first_frame.h"
#include "widgets/page_app_bar.h"
#include "widgets/text_label.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::vault {

using framework::Palette;
using framework::TextStyles;

LocalVaultScreen::LocalVaultScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_stack(new QStackedLayout(this))
    , m_own(new QWidget())
    , m_session(std::make_shared<VaultSession>()) {
    setObjectName(QStringLiteral("localVaultScreen"));
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    m_own->setObjectName(QStringLiteral("localVaultMobileLayout"));
    auto* column = new QVBoxLayout(m_own);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("localVaultAppBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 8, 16, 8);
    auto* backButton = new QToolButton();
    backButton->setObjectName(QStringLiteral("localVaultBack"));
    backButton->setIcon(framework::PageAppBar::backIcon(QGuiApplication::layoutDirection()));
    backButton->setIconSize(QSize(24, 24));
    backButton->setAutoRaise(true);
    backButton->setCursor(Qt::PointingHandCursor);
    backButton->setAccessibleName(localisation.tr("ui.page_app_bar.retour"));
    connect(backButton, &QToolButton::clicked, this, [this] { back(); });
    barRow->addWidget(backButton);
    barRow->addWidget(framework::textLabel(QStringLiteral("localVaultTitle"),
                                           localisation.tr("ui.local_vault_screen.coffre_fort_local"),
                                           TextStyles::title(), Palette::ink),
                      1);
    column->addWidget(bar);
    // The session is copied, not moved, because chooseLayout hands the same one to the desktop
    // layout.
    m_tabs = new VaultTabs(
        VaultForm::mobile, container, *this, [this] { framework::startDetached(signOut()); }, m_session);
    column->addWidget(m_tabs, 1);
    // The stack needs m_own as a page before chooseLayout can make it current.
    m_stack->addWidget(m_own);
    chooseLayout();
    // Only the layout on show asks for the gate, so a wide window prompts once.
    new framework::AfterFirstFrame(*this, [this] {
        // Checked when the callback runs, not when it is made, since a resize in between may have
        // switched layouts.
        if (!showsDesktop()) {
            framework::startDetached(m_tabs->operations().unlockVault());
        }
    });
}

LocalVaultScreen::~LocalVaultScreen() = default;

void LocalVaultScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseLayout();
}

// The null test covers the time before the window was first wide.
bool LocalVaultScreen::showsDesktop() const {
    return m_desktop != nullptr && m_stack->currentWidget() == m_desktop;
}

void LocalVaultScreen::chooseLayout() {
    // The window's width counts, not this widget's: 1023 gives the narrow layout, 1024 the desktop
    // one.
    const bool wide = window()->width() >= desktopMinimumWidth;
    // Made once and then kept, so crossing the width again only switches pages.
    if (wide && m_desktop == nullptr) {
        m_desktop = new LocalVaultDesktopLayout(m_container, m_session);
        m_stack->addWidget(m_desktop);
    }
    // m_desktop is set by now whenever wide is true; the cast gives both branches one pointer
    // type.
    m_stack->setCurrentWidget(wide ? static_cast<QWidget*>(m_desktop) : m_own);
}

void LocalVaultScreen::back() {
    shell::goBackOrHome(*this);
}

QCoro::Task<> LocalVaultScreen::signOut() {
    // The screen may be destroyed while the sign-out is awaited. The guard is taken before the
    // suspension, and the screen is touched afterwards only if the guard still reports it as
    // mounted.
    const framework::MountedGuard guard(this);
    framework::state::ProviderContainer& container = m_container;
    co_await container.notifier(auth::authControllerProvider).signOut();
    if (guard.mounted()) {
        shell::popToRoot(*this);
    }
}

} // namespace quorvantis::vault

#include "moc_local_vault_screen.cpp"
