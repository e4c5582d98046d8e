#include "dashboards/home_desktop_layout.h"

#include "dashboards/dashboards_providers.h"
#include "dashboards/home_action_card.h"
#include "dashboards/home_product_name.h"
#include "dashboards/signed_in_email.h"
#include "identity/widgets/identity_mismatch_banner.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "session_providers.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_entry.h"
#include "theme/palette.h"
#include "widgets/after_first_frame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {
constexpr int kActionCardWidth = 520;
} // namespace

HomeDesktopLayout::HomeDesktopLayout(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_row(new QHBoxLayout(this))
    , m_ref(container) {
    setObjectName(QStringLiteral("homeDesktopLayout"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("homeDesktopContent"));
    auto* column = new QVBoxLayout(content);
    column->addWidget(new identity::IdentityMismatchBanner(m_localisation, container));
    column->addStretch();
    column->addWidget(new HomeProductName());
    if (QWidget* card = webCaptureCard(container)) {
        column->addSpacing(24);
        // Centred by stretches, not by alignment, so that the card's wrapped text gives it its height.
        auto* centred = new QHBoxLayout();
        centred->addStretch();
        centred->addWidget(card);
        centred->addStretch();
        column->addLayout(centred);
    }
    column->addStretch();
    m_row->addWidget(content, 1);
    m_ref.watch(auth::authStateProvider, [this](const auto& user) { showUser(signedInEmail(user)); });
    new framework::AfterFirstFrame(*this, [this, &container] {
        if (const HomeStartTasks& tasks = container.read(homeStartTasksProvider)) {
            tasks(*this);
        }
    });
}

QWidget* HomeDesktopLayout::webCaptureCard(framework::state::ProviderContainer& container) {
    const WebCaptureHubPage hub = container.read(webCaptureHubPageProvider);
    if (!hub) {
        return nullptr;
    }
    auto* card = new HomeActionCard(
        QStringLiteral("homeWebCaptureCard"), QStringLiteral("🌐"),
        m_localisation.tr("ui.home_desktop_layout.constat_web"),
        m_localisation.tr("ui.home_desktop_layout.nf_z67_147"),
        m_localisation.tr("ui.home_desktop_layout.attestation_internet_certifiee_captures"),
        m_localisation.layoutDirection());
    card->setFixedWidth(kActionCardWidth);
    connect(card, &HomeActionCard::tapped, this, [this, hub] {
        if (framework::Navigator* navigator = framework::Navigator::of(this)) {
            navigator->push(hub(), QStringLiteral("webConstatHub"));
        }
    });
    return card;
}

void HomeDesktopLayout::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), framework::Palette::paper);
}

void HomeDesktopLayout::showUser(const QString& email) {
    if (m_sidebar != nullptr) {
        if (m_sidebar->userEmail() == email) {
            return;
        }
        m_row->removeWidget(m_sidebar);
        delete m_sidebar;
    }
    m_sidebar = new shell::DesktopSidebar(m_localisation, shell::SidebarEntry::cockpit, email,
                                          shell::DesktopSidebar::isAdministrator(email));
    m_row->insertWidget(0, m_sidebar);
}

} // namespace quorvantis::dashboards

#include "moc_home_desktop_layout.cpp"
