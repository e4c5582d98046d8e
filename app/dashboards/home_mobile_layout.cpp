#include "dashboards/home_mobile_layout.h"

#include "dashboards/dashboards_providers.h"
#include "dashboards/home_product_name.h"
#include "dashboards/home_shortcut_tile.h"
#include "identity/widgets/identity_mismatch_banner.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "shell/root/set_app_locale.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "shell/sidebar/sidebar_glyph.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/after_first_frame.h"
#include "widgets/app_button.h"
#include "widgets/section_header.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

constexpr int kIconSize = 24;

QIcon helpIcon(Qt::LayoutDirection direction) {
    QPixmap pixmap = framework::iconCanvas(kIconSize);
    QPainter painter(&pixmap);
    shell::paintSidebarGlyph(painter, shell::SidebarGlyph::helpSupport, QRectF(0, 0, kIconSize, kIconSize),
                             framework::Palette::ink, direction == Qt::RightToLeft);
    return QIcon(pixmap);
}

// A language by its own name ("Français", "العربية"), as a menu of languages shows it.
QString nativeName(const QString& code) {
    const QString name = QLocale(code).nativeLanguageName();
    return name.isEmpty() ? code : name.left(1).toUpper() + name.mid(1);
}

} // namespace

HomeMobileLayout::HomeMobileLayout(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_localisation(*container.read(framework::localisationProvider)) {
    setObjectName(QStringLiteral("homeMobileLayout"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(topBar());
    column->addWidget(new identity::IdentityMismatchBanner(m_localisation, container));
    column->addWidget(shortcuts(container));
    column->addStretch();
    column->addWidget(new HomeProductName());
    column->addStretch();
    new framework::AfterFirstFrame(*this, [this, &container] {
        if (const HomeStartTasks& tasks = container.read(homeStartTasksProvider)) {
            tasks(*this);
        }
    });
}

void HomeMobileLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

QWidget* HomeMobileLayout::shortcuts(framework::state::ProviderContainer& container) {
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("homeMobileShortcuts"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(20, 16, 20, 0);
    column->setSpacing(10);
    auto* heading = new framework::SectionHeader(m_localisation.tr("ui.home_mobile_layout.explorateur"));
    heading->setObjectName(QStringLiteral("homeMobileExplorerHeading"));
    column->addWidget(heading);
    auto* universalVerifier = new HomeShortcutTile(
        QStringLiteral("homeMobileUniversalVerifierShortcut"), shell::SidebarGlyph::blockchainVerifier,
        m_localisation.tr("ui.home_mobile_layout.verificateur_universel"),
        m_localisation.tr("ui.home_mobile_layout.verifiez_et_recuperez_vos_preuves"),
        m_localisation.layoutDirection());
    // The verifier opens above the home, so that its way back returns here.
    connect(universalVerifier, &HomeShortcutTile::tapped, this, [this, &container] {
        const shell::DestinationPages& pages = container.read(shell::destinationPagesProvider);
        if (framework::Navigator* navigator = framework::Navigator::of(this); navigator && pages.audit) {
            navigator->push(pages.audit(), QStringLiteral("audit"));
        }
    });
    column->addWidget(universalVerifier);
    auto* hashVerifier =
        new HomeShortcutTile(QStringLiteral("homeMobileHashVerifierShortcut"),
                             shell::SidebarGlyph::hashVerifier, m_localisation.tr("hash_verifier.title"),
                             m_localisation.tr("hash_verifier.subtitle"), m_localisation.layoutDirection());
    connect(hashVerifier, &HomeShortcutTile::tapped, this, [this] { shell::openHashVerifier(*this); });
    column->addWidget(hashVerifier);
    return section;
}

QWidget* HomeMobileLayout::topBar() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("homeMobileTopBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 0);
    row->setSpacing(4);
    row->addStretch();

    m_languageButton = new QToolButton();
    m_languageButton->setObjectName(QStringLiteral("homeLanguageButton"));
    m_languageButton->setText(nativeName(m_localisation.language()));
    m_languageButton->setFont(framework::TextStyles::label());
    m_languageButton->setToolTip(m_localisation.tr("ui.home_mobile_layout.langue"));
    m_languageButton->setAccessibleName(m_localisation.tr("ui.home_mobile_layout.langue"));
    m_languageButton->setPopupMode(QToolButton::InstantPopup);
    m_languageButton->setAutoRaise(true);
    m_languageButton->setCursor(Qt::PointingHandCursor);
    // The menu's arrow after the name, on the trailing side, not over its last letter.
    const bool rightToLeft = m_localisation.layoutDirection() == Qt::RightToLeft;
    m_languageButton->setStyleSheet(
        QStringLiteral(
            "QToolButton { color: %1; padding: 6px %2px 6px %3px; border: none; border-radius: 8px; }"
            " QToolButton:hover { background: %4; }"
            " QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; }")
            .arg(framework::AppTheme::primary.name())
            .arg(rightToLeft ? 8 : 24)
            .arg(rightToLeft ? 24 : 8)
            .arg(framework::AppTheme::outlineVariant.name()));
    auto* menu = new QMenu(m_languageButton);
    menu->setObjectName(QStringLiteral("homeLanguageMenu"));
    for (const char* language : framework::Localisation::supportedLanguages) {
        const QString code = QString::fromLatin1(language);
        QAction* action = menu->addAction(nativeName(code));
        action->setObjectName(QStringLiteral("homeLanguage_") + code);
        action->setCheckable(true);
        action->setChecked(code == m_localisation.language());
        connect(action, &QAction::triggered, this,
                [this, code] { framework::startDetached(shell::setAppLocale(*this, code)); });
    }
    m_languageButton->setMenu(menu);
    row->addWidget(m_languageButton);

    auto* help = new QToolButton();
    help->setObjectName(QStringLiteral("homeHelpButton"));
    help->setIcon(helpIcon(m_localisation.layoutDirection()));
    help->setIconSize(QSize(kIconSize, kIconSize));
    help->setAutoRaise(true);
    help->setCursor(Qt::PointingHandCursor);
    help->setToolTip(m_localisation.tr("ui.home_mobile_layout.aide_et_support"));
    help->setAccessibleName(m_localisation.tr("ui.home_mobile_layout.aide_et_support"));
    connect(help, &QToolButton::clicked, this, [this] { shell::openHelpSupport(*this); });
    row->addWidget(help);
    return bar;
}

} // namespace quorvantis::dashboards

#include "moc_home_mobile_layout.cpp"
