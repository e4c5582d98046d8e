/*
 * Builds the narrow window's home once, in the constructor, then lets its user and storage parts
 * follow two watched providers. The top bar stays above HomeUserStates, which is given the
 * scrolling column as its content. Building the column also sets the pointers that showUser() and
 * showBilling() write to, so it has to come before the providers are watched. The signed-in user
 * decides the e-mail line and the administration section, and the billing data decides which
 * storage view shows. Taps leave through the shell's own open functions, openFromHome() or
 * openCaptureFromHome().
 */
#include "dashboards/home_mobile_layout.h"

#include "billing/billing_providers.h"
#include "dashboards/capture_mode_tile.h"
#include "dashboards/dashboards_providers.h"
#include "dashboards/home_bar.h"
#include "dashboards/home_figures.h"
#include "dashboards/home_sections.h"
#include "dashboards/home_shortcut_tile.h"
#include "dashboards/home_storage_card.h"
#include "dashboards/home_user_states.h"
#include "dashboards/open_from_home.h"
#include "dashboards/refresh_home_data.h"
#include "dashboards/signed_in_email.h"
#include "identity/widgets/identity_mismatch_banner.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/root/app_root.h"
#include "shell/root/set_app_locale.h"
#include "shell/sidebar/billing_enabled.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "shell/sidebar/sidebar_entry.h"
#include "shell/sidebar/sidebar_glyph.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/widgets/pulsing_status_dot.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/after_first_frame.h"
#include "widgets/card.h"
#include "widgets/plain_label.h"
#include "widgets/scrollable_column.h"
#include "widgets/section_header.h"
#include "widgets/text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

constexpr int kIconSize = 24;
constexpr int kMenuEntryHeight = 48;
constexpr int kRefreshDiameter = 40;
constexpr int kBottomSpace = 40;

// Draws the sidebar's help glyph into a pixmap, so that the top bar and the sidebar share one
// drawing. The last argument is true for a right-to-left language, which makes the icon depend on
// the direction at the time it is built.
QIcon helpIcon(Qt::LayoutDirection direction) {
    QPixmap pixmap = framework::iconCanvas(kIconSize);
    QPainter painter(&pixmap);
    shell::paintSidebarGlyph(painter, shell::SidebarGlyph::helpSupport, QRectF(0, 0, kIconSize, kIconSize),
                             framework::Palette::ink, direction == Qt::RightToLeft);
    return QIcon(pixmap);
}

// A language by its own name ("Français", "العربية"), as the menu's button shows the current one.
QString nativeName(const QString& code) {
    // Qt gives many names in lower case, such as "français", so the first letter is raised; a
    // script without case, such as Arabic, passes through unchanged. When Qt has no name for the
    // code, the code itself is shown, so the button is not blank.
    const QString name = QLocale(code).nativeLanguageName();
    return name.isEmpty() ? code : name.left(1).toUpper() + name.mid(1);
}

// The heading is created without a parent; the layout it is added to gives it one, and with it an
// owner.
framework::SectionHeader* sectionTitle(const QString& objectName, const QString& text) {
    auto* heading = new framework::SectionHeader(text);
    heading->setObjectName(objectName);
    return heading;
}

// A section of the column: section's own column, under its title.
QVBoxLayout* titledSection(QWidget& section, const QString& headingName, const QString& heading) {
    // Passing the section to the constructor installs the layout on it, so the caller only appends
    // its own widgets to the returned column, and they land below the title. A section can go
    // through here once, since a widget holds one layout.
    auto* column = new QVBoxLayout(&section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionTitle(headingName, heading));
    return column;
}

} // namespace

// The table is a function-local static, built on the first call and alive until the program ends,
// so the returned reference stays valid. The array's order is the menu's order. A code must be
// spelled as Localisation::language() spells it, because topBar() compares the two to tick the
// current entry. Adding a language also means changing the array's size here and in the header.
const std::array<HomeMobileLayout::LanguageEntry, 10>& HomeMobileLayout::languageEntries() {
    static const std::array<LanguageEntry, 10> entries{{
        {"fr", "Français 🇫🇷"},
        {"en", "English 🇺🇸"},
        {"zh", "中文 🇨🇳"},
        {"hi", "हिन्दी 🇮🇳"},
        {"es", "Español 🇪🇸"},
        {"ar", "العربية 🇸🇦"},
        {"bn", "বাংলা 🇧🇩"},
        {"ru", "Русский 🇷🇺"},
        {"pt", "Português 🇵🇹"},
        {"ur", "اردو 🇵🇰"},
    }};
    return entries;
}

// Keeps references to the container and to the localisation, so both must outlive the widget. The
// translated texts are read once, while the widgets are built, and are not renewed in place. m_ref
// is declared last in the class and is therefore destroyed first, while the child widgets its
// callbacks write to still exist.
HomeMobileLayout::HomeMobileLayout(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_ref(container) {
    setObjectName(QStringLiteral("homeMobileLayout"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar());
    // column() runs as an argument here, which sets m_email, the three storage widgets and
    // m_administration. The watches below use those pointers without a null check, so they have to
    // stay after this line.
    m_states = new HomeUserStates(m_localisation, "ui.home_mobile_layout.error", column());
    layout->addWidget(m_states, 1);
    // m_states sees each user value first, and its answer decides whether the e-mail and the
    // administration section are updated. On false they keep what they showed before.
    m_ref.watch(auth::authStateProvider, [this](const auto& user) {
        if (m_states->showUser(user)) {
            showUser(signedInEmail(user));
        }
    });
    m_ref.watch(billing::billingInfoProvider, [this](const auto& billing) { showBilling(billing); });
    // The tasks are looked up when the callback runs, not now, so the provider's value at that
    // moment counts. An empty value means there is nothing to run.
    new framework::AfterFirstFrame(*this, [this, &container] {
        if (const HomeStartTasks& tasks = container.read(homeStartTasksProvider)) {
            tasks(*this);
        }
    });
}

// Fills the widget's whole rectangle, whatever part was asked for, to give the bar and the column
// one common background.
void HomeMobileLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

// Creates the sections in the order they appear on screen. It is meant to be called once, from the
// constructor: a second call would point the members at new widgets and leave the first ones
// without updates.
QWidget* HomeMobileLayout::column() {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("homeMobileColumn"));
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 8, 20, 0);
    column->setSpacing(14);
    column->addWidget(new identity::IdentityMismatchBanner(m_localisation, m_container));
    column->addWidget(header());
    column->addWidget(securityCard());
    column->addWidget(referralTile());
    column->addWidget(sectionTitle(QStringLiteral("homeMobileCaptureHeading"),
                                   m_localisation.tr("ui.home_mobile_layout.immortalisez_votre_preuve")));
    column->addWidget(captureModes());
    column->addWidget(shortcuts());
    column->addWidget(storage());
    column->addWidget(offlineSecurity());
    // Kept in a member because showUser() shows or hides this section as a whole, heading
    // included.
    m_administration = administration();
    column->addWidget(m_administration);
    // The fixed space keeps the last section off the lower edge at the end of the scroll, while
    // the stretch after it takes any spare height, so that in a tall window the sections stay
    // together at the top instead of spreading out.
    column->addSpacing(kBottomSpace);
    column->addStretch();
    return framework::scrollableColumn(QStringLiteral("homeMobileScroll"), content, QWIDGETSIZE_MAX);
}

QWidget* HomeMobileLayout::header() {
    // The label starts empty; showUser() writes the address into it later.
    m_email = framework::textLabel(QStringLiteral("homeMobileEmail"), QString(),
                                   framework::TextStyles::caption(), framework::Palette::mutedText);
    auto* refresh = new QToolButton();
    refresh->setObjectName(QStringLiteral("homeRefreshButton"));
    refresh->setText(QStringLiteral("⟳"));
    refresh->setFixedSize(kRefreshDiameter, kRefreshDiameter);
    refresh->setCursor(Qt::PointingHandCursor);
    // The button shows just a symbol, so its meaning is given in words, to screen readers here and
    // as the tooltip below. The text's key is one from the desktop home's group.
    refresh->setAccessibleName(m_localisation.tr("ui.home_desktop_layout.actualiser"));
    refresh->setToolTip(refresh->accessibleName());
    // The radius is half the fixed size, 40 / 2 = 20 px, which turns the square button into a
    // circle. The first arg() fills the three colours and the second the remaining marker, %4.
    refresh->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3;"
                                          " border-radius: %4px; font-size: 18px; }")
                               .arg(framework::Palette::white.name(), framework::Palette::ink.name(),
                                    framework::Palette::lightBorder.name())
                               .arg(kRefreshDiameter / 2));
    connect(refresh, &QToolButton::clicked, this, [this] { refreshHomeData(m_container); });
    return homeHeader(QStringLiteral("homeMobileHeader"),
                      m_localisation.tr("ui.home_mobile_layout.cockpit_de_securite"), m_email, refresh);
}

// The badge, the sentence and the dot's variant are set here and no provider updates them
// afterwards.
QWidget* HomeMobileLayout::securityCard() {
    auto* dot = new shell::PulsingStatusDot(shell::PulsingStatusDot::Variant::active);
    dot->setObjectName(QStringLiteral("homeSecurityDot"));
    return homeStatusCard(QStringLiteral("homeSecurityCard"), m_localisation.tr("pqc.active_badge"),
                          m_localisation.tr("ui.home_mobile_layout.signature_post_quantique_souveraine_acti"),
                          dot);
}

QWidget* HomeMobileLayout::referralTile() {
    auto* tile =
        new HomeShortcutTile(QStringLiteral("homeReferralEntry"), shell::SidebarGlyph::referral,
                             m_localisation.tr("referral.entry_title"),
                             m_localisation.tr("referral.entry_desc"), m_localisation.layoutDirection());
    // The layout passes itself to the shell, which does the opening; the tile only reports the
    // tap. The same goes for the hash verifier and the help page.
    connect(tile, &HomeShortcutTile::tapped, this, [this] { shell::openReferral(*this); });
    return tile;
}

// Describes the four tiles in a table and builds them in one loop, so a new mode is a new row. The
// first three take their page from homeCapturePagesProvider, the file tile from the shell's
// destination pages.
QWidget* HomeMobileLayout::captureModes() {
    struct Mode {
        const char* name;
        const char* symbol;
        const char* label;
        const char* titleKey;
        const char* subtitleKey;
        const char* route;
        // A copy of the provider's page function, taken while the tiles are built. A page put into
        // the provider later does not reach tiles that already exist.
        std::function<QWidget*()> page;
    };
    const HomeCapturePages& captures = m_container.read(homeCapturePagesProvider);
    const Mode modes[] = {
        {"homeCapturePhoto", "📷", "PHOTO", "ui.home_mobile_layout.photo_terrain",
         "ui.home_mobile_layout.cliche_brut_certifie", "/certified-photo", captures.photo},
        {"homeCaptureLive", "🎥", "LIVE", "ui.home_mobile_layout.video_terrain",
         "ui.home_mobile_layout.flux_continu_certifie", "/certified-video", captures.video},
        {"homeCaptureAudio", "🎙️", "AUDIO", "ui.home_mobile_layout.dictaphone",
         "ui.home_mobile_layout.enregistrement_brut_certifie", "/certified-audio", captures.audio},
        {"homeCaptureFile", "📄", "FILE", "ui.home_mobile_layout.document_pur",
         "ui.home_mobile_layout.integrite_souveraine", "/new-notarisation",
         m_container.read(shell::destinationPagesProvider).newNotarisation},
    };
    auto* grid = new QWidget();
    grid->setObjectName(QStringLiteral("homeCaptureGrid"));
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    int index = 0;
    for (const Mode& mode : modes) {
        // The symbol goes through fromUtf8 because an emoji takes several bytes; the names and
        // labels are plain ASCII, for which fromLatin1 is enough.
        auto* tile = new CaptureModeTile(QString::fromLatin1(mode.name), QString::fromUtf8(mode.symbol),
                                         QString::fromLatin1(mode.label), m_localisation.tr(mode.titleKey),
                                         m_localisation.tr(mode.subtitleKey));
        // The page and the route are captured by value, since the table is a local array and is
        // gone by the time of a tap.
        connect(tile, &CaptureModeTile::tapped, this,
                [this, page = mode.page, route = QString::fromLatin1(mode.route)] {
                    openCaptureFromHome(*this, page, route);
                });
        // Fills two columns row by row: index 0 goes to row 0, column 0, and index 3 to row 1,
        // column 1.
        cells->addWidget(tile, index / 2, index % 2);
        ++index;
    }
    // Equal stretch shares the spare width evenly, so that longer texts in one column do not claim
    // it.
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    return grid;
}

// The explorer, the workspaces and the universal verifier copy their page function now and open it
// with the route of the matching sidebar entry, so both ways in use the same route. The hash
// verifier goes through the shell's own function instead.
QWidget* HomeMobileLayout::shortcuts() {
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("homeMobileShortcuts"));
    QVBoxLayout* column = titledSection(*section, QStringLiteral("homeMobileExplorerHeading"),
                                        m_localisation.tr("ui.home_mobile_layout.explorateur"));
    const Qt::LayoutDirection direction = m_localisation.layoutDirection();
    const shell::DestinationPages& pages = m_container.read(shell::destinationPagesProvider);
    auto* explorer = new HomeShortcutTile(
        QStringLiteral("homeMobileExplorerShortcut"), shell::SidebarGlyph::explorer,
        m_localisation.tr("ui.home_mobile_layout.explorateur_zk"),
        m_localisation.tr("ui.home_mobile_layout.accedez_a_toutes_vos_preuves"), direction);
    connect(explorer, &HomeShortcutTile::tapped, this, [this, page = pages.notarisationHub] {
        // The proofs' page asks for a refresh of the home's data when it closes. The workspaces
        // and the universal verifier below pass WhenClosed::nothing and leave the home as it was.
        openFromHome(*this, page, sidebarRoute(shell::SidebarEntry::notarisationHub),
                     WhenClosed::refreshHomeData);
    });
    column->addWidget(explorer);
    auto* workspaces = new HomeShortcutTile(
        QStringLiteral("homeMobileWorkspacesShortcut"), shell::SidebarGlyph::workspaces,
        m_localisation.tr("ui.home_mobile_layout.workspaces_collaboratifs"),
        m_localisation.tr("ui.home_mobile_layout.partagez_des_preuves_en_equipe"), direction);
    connect(workspaces, &HomeShortcutTile::tapped, this, [this, page = pages.workspaceHub] {
        openFromHome(*this, page, sidebarRoute(shell::SidebarEntry::workspaceHub), WhenClosed::nothing);
    });
    column->addWidget(workspaces);
    auto* universalVerifier = new HomeShortcutTile(
        QStringLiteral("homeMobileUniversalVerifierShortcut"), shell::SidebarGlyph::blockchainVerifier,
        m_localisation.tr("ui.home_mobile_layout.verificateur_universel"),
        m_localisation.tr("ui.home_mobile_layout.verifiez_et_recuperez_vos_preuves"), direction);
    connect(universalVerifier, &HomeShortcutTile::tapped, this, [this, page = pages.audit] {
        openFromHome(*this, page, sidebarRoute(shell::SidebarEntry::blockchainVerifier), WhenClosed::nothing);
    });
    column->addWidget(universalVerifier);
    auto* hashVerifier = new HomeShortcutTile(
        QStringLiteral("homeMobileHashVerifierShortcut"), shell::SidebarGlyph::hashVerifier,
        m_localisation.tr("hash_verifier.title"), m_localisation.tr("hash_verifier.subtitle"), direction);
    connect(hashVerifier, &HomeShortcutTile::tapped, this, [this] { shell::openHashVerifier(*this); });
    column->addWidget(hashVerifier);
    return section;
}

// Puts three views under one title: a loading bar, an error card and the figures. All three stay
// in the column for good, and showBilling() switches their visibility, so nothing is rebuilt when
// the billing data changes.
QWidget* HomeMobileLayout::storage() {
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("homeMobileStorage"));
    QVBoxLayout* column = titledSection(*section, QStringLiteral("homeMobileStorageHeading"),
                                        m_localisation.tr("ui.home_mobile_layout.capacite_de_stockage"));
    m_storageLoading = homeLoadingBar(QStringLiteral("homeStorageLoading"));
    column->addWidget(m_storageLoading, 0, Qt::AlignHCenter);
    auto* error = new framework::Card(QStringLiteral("homeStorageError"));
    auto* errorLayout = new QVBoxLayout(error);
    errorLayout->setContentsMargins(16, 14, 16, 14);
    errorLayout->addWidget(
        framework::textLabel(QStringLiteral("homeStorageErrorText"),
                             m_localisation.tr("ui.home_mobile_layout.impossible_de_charger_les_quotas"),
                             framework::TextStyles::body(), framework::Palette::draftRed));
    m_storageError = error;
    column->addWidget(m_storageError);
    m_storage = new HomeStorageCard(m_localisation);
    connect(m_storage, &HomeStorageCard::buyRequested, this, [this] {
        // With billing turned off, a buy request is dropped here without opening anything.
        if (shell::billingEnabled) {
            // The page is read from the provider at the time of the tap, unlike the shortcuts
            // above, which keep the copy they took when built. The home's data is refreshed on
            // return, as a visit there may have changed the credits or the storage.
            openFromHome(*this, m_container.read(shell::destinationPagesProvider).billing,
                         sidebarRoute(shell::SidebarEntry::billing), WhenClosed::refreshHomeData);
        }
    });
    column->addWidget(m_storage);
    return section;
}

QWidget* HomeMobileLayout::offlineSecurity() {
    auto* section = new QWidget();
    QVBoxLayout* column = titledSection(*section, QStringLiteral("homeMobileOfflineHeading"),
                                        m_localisation.tr("ui.home_mobile_layout.securite_hors_ligne"));
    auto* vault =
        new HomeShortcutTile(QStringLiteral("homeMobileVaultShortcut"), shell::SidebarGlyph::localVault,
                             m_localisation.tr("ui.home_mobile_layout.coffre_fort_local"),
                             m_localisation.tr("ui.home_mobile_layout.gerer_vos_cles_privees_et"),
                             m_localisation.layoutDirection());
    // Also reads its page at the tap and refreshes the home's data once the vault is closed.
    connect(vault, &HomeShortcutTile::tapped, this, [this] {
        openFromHome(*this, m_container.read(shell::destinationPagesProvider).localVault,
                     sidebarRoute(shell::SidebarEntry::localVault), WhenClosed::refreshHomeData);
    });
    column->addWidget(vault);
    return section;
}

// Builds the section for every user, since the e-mail may not be known yet. Whether it shows is
// left to showUser().
QWidget* HomeMobileLayout::administration() {
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("homeMobileAdministration"));
    QVBoxLayout* column =
        titledSection(*section, QStringLiteral("homeMobileAdministrationHeading"),
                      m_localisation.tr("ui.home_mobile_layout.zone_administrative_souveraine"));
    auto* dashboard =
        new HomeShortcutTile(QStringLiteral("homeMobileAdminShortcut"), shell::SidebarGlyph::adminDashboard,
                             m_localisation.tr("ui.home_mobile_layout.zk_admin_dashboard"),
                             m_localisation.tr("ui.home_mobile_layout.piloter_les_quotas_qrv_mrr"),
                             m_localisation.layoutDirection());
    connect(dashboard, &HomeShortcutTile::tapped, this, [this] {
        openFromHome(*this, m_container.read(shell::destinationPagesProvider).adminDashboard,
                     sidebarRoute(shell::SidebarEntry::adminDashboard), WhenClosed::nothing);
    });
    column->addWidget(dashboard);
    return section;
}

// Runs again for each accepted user value, so it sets both visibilities every time, in either
// direction. An empty address hides the label, which then takes no room in the header. The
// administrator test is the desktop sidebar's, so the two layouts agree on who is one.
void HomeMobileLayout::showUser(const QString& email) {
    m_email->setText(email);
    m_email->setVisible(!email.isEmpty());
    // A user without an address is not the administrator.
    m_administration->setVisible(!email.isEmpty() && shell::DesktopSidebar::isAdministrator(email));
}

void HomeMobileLayout::showBilling(
    const framework::state::AsyncValue<std::optional<billing::BillingInfo>>& billing) {
    // Each view follows its own flag of the same value, so this method does not decide which state
    // wins over another.
    m_storageLoading->setVisible(billing.isLoading());
    m_storageError->setVisible(billing.hasError());
    m_storage->setVisible(billing.hasData());
    // The figures are only replaced when there is data. That data may itself be an empty optional,
    // for a user without billing information; HomeFigures::of() then uses its defaults, 0 bytes of
    // 5 GiB, and the card shows a ratio of 0.
    if (billing.hasData()) {
        m_storage->showFigures(HomeFigures::of(billing.valueOrNull()));
    }
}

// Lays out the title at the leading side and the language and help buttons at the trailing side,
// with the stretch between them. It lies outside HomeUserStates, so it is not part of the content
// that the user's state controls.
QWidget* HomeMobileLayout::topBar() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("homeMobileTopBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 8, 12, 0);
    row->setSpacing(4);
    auto* title = new framework::PlainLabel(QString::fromLatin1(shell::AppRoot::title));
    title->setObjectName(QStringLiteral("productName"));
    title->setFont(framework::TextStyles::title());
    title->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::ink.name()));
    row->addWidget(title);
    row->addStretch();

    m_languageButton = new QToolButton();
    m_languageButton->setObjectName(QStringLiteral("homeLanguageButton"));
    // The button's text is the language's name from Qt, without the flag that the menu's entries
    // carry.
    m_languageButton->setText(nativeName(m_localisation.language()));
    m_languageButton->setFont(framework::TextStyles::label());
    m_languageButton->setToolTip(m_localisation.tr("ui.home_mobile_layout.langue"));
    m_languageButton->setAccessibleName(m_localisation.tr("ui.home_mobile_layout.langue"));
    // The button has no action of its own, so a press opens the menu at once.
    m_languageButton->setPopupMode(QToolButton::InstantPopup);
    m_languageButton->setAutoRaise(true);
    m_languageButton->setCursor(Qt::PointingHandCursor);
    // The menu's arrow after the name, on the trailing side, not over its last letter.
    const bool rightToLeft = m_localisation.layoutDirection() == Qt::RightToLeft;
    // The padding runs top, right, bottom, left. A left-to-right language gets 24 px on the right
    // and 8 on the left, a right-to-left one the reverse, which keeps the wide side for the arrow.
    // Each arg() fills the lowest marker left, so the calls must keep this order.
    m_languageButton->setStyleSheet(
        QStringLiteral(
            "QToolButton { color: %1; padding: 6px %2px 6px %3px; border: none; border-radius: 8px; }"
            " QToolButton:hover { background: %4; }"
            " QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; }")
            .arg(framework::AppTheme::primary.name())
            .arg(rightToLeft ? 8 : 24)
            .arg(rightToLeft ? 24 : 8)
            .arg(framework::AppTheme::outlineVariant.name()));
    // The button is the menu's parent because setMenu() does not take ownership; this way the menu
    // is deleted together with the button.
    auto* menu = new QMenu(m_languageButton);
    menu->setObjectName(QStringLiteral("homeLanguageMenu"));
    // One arg() fills both uses of %1, so the minimum and the maximum agree and each entry is
    // exactly 48 px high, before padding.
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; max-height: %1px; padding: 0 28px; }")
                            .arg(kMenuEntryHeight));
    for (const LanguageEntry& entry : languageEntries()) {
        const QString code = QString::fromLatin1(entry.code);
        QAction* action = menu->addAction(QString::fromUtf8(entry.label));
        action->setObjectName(QStringLiteral("homeLanguage_") + code);
        action->setCheckable(true);
        // The tick is set from the language in use while the menu is built. The codes must match
        // exactly: "fr" ticks the French entry, whereas a language such as "fr_CA" would tick
        // none.
        action->setChecked(code == m_localisation.language());
        // The code is captured by value because the loop's variable ends with each round. The
        // change of language is started and not waited for, so the click handler returns at once.
        connect(action, &QAction::triggered, this,
                [this, code] { framework::startDetached(shell::setAppLocale(*this, code)); });
    }
    m_languageButton->setMenu(menu);
    row->addWidget(m_languageButton);

    auto* help = new QToolButton();
    help->setObjectName(QStringLiteral("homeHelpButton"));
    // The icon is drawn for the current direction, like the button's padding above.
    help->setIcon(helpIcon(m_localisation.layoutDirection()));
    help->setIconSize(QSize(kIconSize, kIconSize));
    help->setAutoRaise(true);
    help->setCursor(Qt::PointingHandCursor);
    help->setToolTip(m_localisation.tr("support.help.title"));
    help->setAccessibleName(m_localisation.tr("ui.home_mobile_layout.aide_et_support"));
    connect(help, &QToolButton::clicked, this, [this] { shell::openHelpSupport(*this); });
    row->addWidget(help);
    return bar;
}

} // namespace quorvantis::dashboards

#include "moc_home_mobile_layout.cpp"
