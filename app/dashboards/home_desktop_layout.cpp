/*
 * Assembles the wide home: a sidebar beside a scrolling page of header, banner, status card and
 * two columns. The page is built once, in the constructor; afterwards two watched providers drive
 * it, the signed-in user deciding the states widget and the sidebar, the billing value filling the
 * balance and deposits cards. Taps on the cards go through openFromHome(), which receives a page
 * factory, a route and what to do once that page closes. Page factories and services come from the
 * one provider container, so it has to outlive the layout.
 */
#include "dashboards/home_desktop_layout.h"

#include "billing/billing_providers.h"
#include "dashboards/dashboards_providers.h"
#include "dashboards/home_action_card.h"
#include "dashboards/home_balance_card.h"
#include "dashboards/home_sections.h"
#include "dashboards/home_shortcut_card.h"
#include "dashboards/home_user_states.h"
#include "dashboards/open_from_home.h"
#include "dashboards/recent_deposits_card.h"
#include "dashboards/refresh_home_data.h"
#include "dashboards/signed_in_email.h"
#include "identity/widgets/identity_mismatch_banner.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_entry.h"
#include "shell/sidebar/sidebar_providers.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/after_first_frame.h"
#include "widgets/card.h"
#include "widgets/scrollable_column.h"
#include "widgets/section_header.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

// The left column three fifths of the page, the right two.
constexpr int kLeftShare = 3;
constexpr int kRightShare = 2;
constexpr int kColumnGap = 40;

} // namespace

HomeDesktopLayout::HomeDesktopLayout(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_row(new QHBoxLayout(this))
    , m_ref(container) {
    setObjectName(QStringLiteral("homeDesktopLayout"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // page() runs here, before the watches below, because it sets m_balance and m_deposits, which
    // the billing callback uses without a null check.
    m_states = new HomeUserStates(m_localisation, "ui.home_desktop_layout.error", page());
    m_row->addWidget(m_states, 1);
    // m_states->showUser() does two jobs in this call: it brings the states widget up to date, and
    // its result tells showUser() whether to have a sidebar.
    m_ref.watch(auth::authStateProvider,
                [this](const auto& user) { showUser(signedInEmail(user), m_states->showUser(user)); });
    // One watch feeds both cards, so balance and deposits show the same billing value.
    m_ref.watch(billing::billingInfoProvider, [this](const auto& billing) {
        m_balance->showBilling(billing);
        m_deposits->showBilling(billing);
    });
    // The tasks are read when the callback runs, not when the layout is built, so an override made
    // in between still counts. An empty std::function tests false and is skipped.
    new framework::AfterFirstFrame(*this, [this, &container] {
        if (const HomeStartTasks& tasks = container.read(homeStartTasksProvider)) {
            tasks(*this);
        }
    });
}

// Meant to be called once: it sets m_deposits and, through leftColumn(), m_balance, and a second
// call would point both at the newer widgets.
QWidget* HomeDesktopLayout::page() {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("homeDesktopContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(40, 32, 40, 40);
    column->setSpacing(24);
    column->addWidget(header());
    column->addWidget(new identity::IdentityMismatchBanner(m_localisation, m_container));
    column->addWidget(statusCard());
    // With a content 1120 wide, the side margins take 80 and the gap 40; the remaining 1000 split
    // into 600 and 400, as long as both columns fit their share.
    auto* columns = new QHBoxLayout();
    columns->setSpacing(kColumnGap);
    columns->addWidget(leftColumn(), kLeftShare);
    m_deposits = new RecentDepositsCard(m_localisation);
    columns->addWidget(m_deposits, kRightShare);
    column->addLayout(columns);
    // Takes the spare height of a tall window, so the rows above stay together at the top.
    column->addStretch();
    return framework::scrollableColumn(QStringLiteral("homeDesktopScroll"), content, QWIDGETSIZE_MAX);
}

QWidget* HomeDesktopLayout::header() {
    auto* refresh =
        new QPushButton(QStringLiteral("⟳  ") + m_localisation.tr("ui.home_desktop_layout.actualiser"));
    refresh->setObjectName(QStringLiteral("homeRefreshButton"));
    refresh->setCursor(Qt::PointingHandCursor);
    refresh->setFont(framework::TextStyles::label());
    // The hover rule changes only the border's colour, not its width, so the button keeps its size
    // under the pointer.
    refresh->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                          " border-radius: 18px; padding: 8px 18px; }"
                                          " QPushButton:hover { border-color: %4; }")
                               .arg(framework::Palette::white.name(), framework::Palette::ink.name(),
                                    framework::Palette::lightBorder.name(), framework::Palette::gold.name()));
    // With this as context, the connection ends with the layout, and the handler cannot run on a
    // destroyed one.
    connect(refresh, &QPushButton::clicked, this, [this] { refreshHomeData(m_container); });
    return homeHeader(
        QStringLiteral("homeDesktopHeader"), m_localisation.tr("ui.home_desktop_layout.cockpit_de_securite"),
        framework::textLabel(QStringLiteral("homeDesktopSubtitle"),
                             m_localisation.tr("ui.home_desktop_layout.systeme_multi_plateforme_souverain_d"),
                             framework::TextStyles::caption(), framework::Palette::mutedText),
        refresh);
}

QWidget* HomeDesktopLayout::statusCard() {
    using framework::Palette;
    QColor tint = Palette::successGreen;
    tint.setAlphaF(0.12f);
    auto* pill =
        framework::textLabel(QStringLiteral("homePqcStatusPill"),
                             QStringLiteral("● ") + m_localisation.tr("ui.home_desktop_layout.operationnel"),
                             framework::TextStyles::label(), Palette::successGreen);
    pill->setWordWrap(false);
    // Appended to the label's own sheet, which setStyleSheet() would otherwise replace. The
    // background is the text's green at 12% opacity, written as HexArgb because a plain name()
    // leaves the alpha out.
    pill->setStyleSheet(pill->styleSheet() +
                        QStringLiteral(" background: %1; border-radius: 12px; padding: 4px 12px;")
                            .arg(tint.name(QColor::HexArgb)));
    return homeStatusCard(QStringLiteral("homePqcStatusCard"), m_localisation.tr("pqc.active_badge_long"),
                          m_localisation.tr("ui.home_desktop_layout.vos_constats_et_archives_de"), pill);
}

// Sets m_balance on the way. When that card hides itself after a billing error, the layout gives
// it no room and the headings below move up.
QWidget* HomeDesktopLayout::leftColumn() {
    auto* left = new QWidget();
    left->setObjectName(QStringLiteral("homeDesktopLeftColumn"));
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_balance = new HomeBalanceCard(m_localisation);
    column->addWidget(m_balance);
    auto* actionsTitle =
        new framework::SectionHeader(m_localisation.tr("ui.home_desktop_layout.immortalisez_votre_preuve"));
    actionsTitle->setObjectName(QStringLiteral("homeDesktopActionsHeading"));
    column->addWidget(actionsTitle);
    column->addWidget(actionCards());
    auto* spacesTitle =
        new framework::SectionHeader(m_localisation.tr("ui.home_desktop_layout.gestion_espaces"));
    spacesTitle->setObjectName(QStringLiteral("homeDesktopSpacesHeading"));
    column->addWidget(spacesTitle);
    column->addWidget(shortcuts());
    column->addStretch();
    return left;
}

QWidget* HomeDesktopLayout::actionCards() {
    auto* cards = new QWidget();
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* notarise =
        new HomeActionCard(QStringLiteral("homeNewNotarisationCard"), QStringLiteral("📄"),
                           m_localisation.tr("ui.home_desktop_layout.notariser_un_document_ou_fichier"),
                           m_localisation.tr("ui.home_desktop_layout.perimetre_desktop"),
                           m_localisation.tr("ui.home_desktop_layout.importez_tout_type_de_document"),
                           m_localisation.layoutDirection(), HomeActionCard::Tone::gold);
    // The page factory is looked up at each tap, so the card uses what the provider holds then.
    // Closing this page asks for a refresh of the home's data, which the web capture card does
    // not.
    connect(notarise, &HomeActionCard::tapped, this, [this] {
        openFromHome(*this, m_container.read(shell::destinationPagesProvider).newNotarisation,
                     QStringLiteral("/new-notarisation"), WhenClosed::refreshHomeData);
    });
    column->addWidget(notarise);
    // A null card means there is no hub to open; the column then holds the notarisation card
    // alone, without a gap.
    if (QWidget* card = webCaptureCard()) {
        column->addWidget(card);
    }
    return cards;
}

// Returns the card without a parent, for the caller to put in a layout, or null when the hub
// factory is empty. The choice is made once, while the page is built: a factory set later brings
// no card.
QWidget* HomeDesktopLayout::webCaptureCard() {
    const WebCaptureHubPage hub = m_container.read(webCaptureHubPageProvider);
    if (!hub) {
        return nullptr;
    }
    auto* card = new HomeActionCard(
        QStringLiteral("homeWebCaptureCard"), QStringLiteral("🌐"),
        m_localisation.tr("ui.home_desktop_layout.constat_web"),
        m_localisation.tr("ui.home_desktop_layout.nf_z67_147"),
        m_localisation.tr("ui.home_desktop_layout.attestation_internet_certifiee_captures"),
        m_localisation.layoutDirection());
    // The lambda holds its own copy of the factory, already known not to be empty, so unlike the
    // other cards this one does not read the provider again on a tap.
    connect(card, &HomeActionCard::tapped, this,
            [this, hub] { openFromHome(*this, hub, QStringLiteral("webConstatHub"), WhenClosed::nothing); });
    return card;
}

// Two shortcuts share the first line and the third fills the second. In a grid 600 wide, the 12 of
// spacing leaves 294 for each of the pair.
QWidget* HomeDesktopLayout::shortcuts() {
    const Qt::LayoutDirection direction = m_localisation.layoutDirection();
    auto* grid = new QWidget();
    auto* column = new QVBoxLayout(grid);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* explorer = new HomeShortcutCard(
        QStringLiteral("homeExplorerShortcut"), shell::SidebarGlyph::explorer,
        m_localisation.tr("ui.home_desktop_layout.explorateur_zk"),
        m_localisation.tr("ui.home_desktop_layout.accedez_a_toutes_vos_preuves"), direction);
    // Of the three shortcuts, only this one asks for the notarisations to be reloaded when its
    // page closes; the other two pass WhenClosed::nothing.
    connect(explorer, &HomeShortcutCard::tapped, this, [this] {
        openFromHome(*this, m_container.read(shell::destinationPagesProvider).notarisationHub,
                     sidebarRoute(shell::SidebarEntry::notarisationHub), WhenClosed::reloadNotarisations);
    });
    auto* workspaces = new HomeShortcutCard(
        QStringLiteral("homeWorkspacesShortcut"), shell::SidebarGlyph::workspaces,
        m_localisation.tr("ui.home_desktop_layout.espaces_collaboratifs"),
        m_localisation.tr("ui.home_desktop_layout.partagez_des_preuves_en_equipe"), direction);
    connect(workspaces, &HomeShortcutCard::tapped, this, [this] {
        openFromHome(*this, m_container.read(shell::destinationPagesProvider).workspaceHub,
                     sidebarRoute(shell::SidebarEntry::workspaceHub), WhenClosed::nothing);
    });
    auto* pair = new QHBoxLayout();
    pair->setSpacing(12);
    pair->addWidget(explorer, 1);
    pair->addWidget(workspaces, 1);
    column->addLayout(pair);
    auto* verifier = new HomeShortcutCard(
        QStringLiteral("homeUniversalVerifierShortcut"), shell::SidebarGlyph::blockchainVerifier,
        m_localisation.tr("ui.home_desktop_layout.verificateur_universel"),
        m_localisation.tr("ui.home_desktop_layout.verifiez_et_recuperez_vos_preuves"), direction);
    // The names differ here: the factory is the audit one, while the route is that of the
    // blockchainVerifier sidebar entry. Keep the two paired.
    connect(verifier, &HomeShortcutCard::tapped, this, [this] {
        openFromHome(*this, m_container.read(shell::destinationPagesProvider).audit,
                     sidebarRoute(shell::SidebarEntry::blockchainVerifier), WhenClosed::nothing);
    });
    column->addWidget(verifier);
    return grid;
}

// Fills the whole area first; the sidebar and the page are child widgets, which Qt paints
// afterwards on top.
void HomeDesktopLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

// Keeps the sidebar in step with the user. The same address again changes nothing, another address
// replaces the sidebar, and signing out removes it, leaving the states widget the full width.
void HomeDesktopLayout::showUser(const QString& email, bool signedIn) {
    if (m_sidebar != nullptr) {
        // Spares a rebuild when the provider reports the same user again. The comparison is exact,
        // so an address differing only in case counts as another.
        if (signedIn && m_sidebar->userEmail() == email) {
            return;
        }
        m_row->removeWidget(m_sidebar);
        delete m_sidebar;
        // Needed for the signed-out path, which returns just below: the next call tests this
        // pointer and must not find the deleted sidebar.
        m_sidebar = nullptr;
    }
    if (!signedIn) {
        return;
    }
    // The address and the administrator flag are given at construction, which is why a change of
    // user builds a new sidebar.
    m_sidebar = new shell::DesktopSidebar(m_localisation, shell::SidebarEntry::cockpit, email,
                                          shell::DesktopSidebar::isAdministrator(email));
    // Index 0 puts it ahead of the states widget, which has been in the row since the constructor;
    // addWidget() would place it after. Added without a stretch factor, it leaves the spare width
    // to the page.
    m_row->insertWidget(0, m_sidebar);
}

} // namespace quorvantis::dashboards

#include "moc_home_desktop_layout.cpp"
