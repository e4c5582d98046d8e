/*
 * Assembles the verifier's screen: services read from the container go into one AuditScreenState,
 * which is shared by two pages, one for the narrow layout and one for the wide. Both pages are
 * built up front and listen to the same state, so a check begun in one form is also shown in the
 * other. The state must exist before either frame is built, and the mobile frame before
 * updateBar() first runs, since that function uses the button in its bar.
 */
#include "verification/audit_screen.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "platform/file_selector_provider.h"
#include "platform/printing_client_provider.h"
#include "settings/app_settings.h"
#include "shell/backend/backend_providers.h"
#include "shell/root/responsive_layout.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "state/provider_container.h"
#include "theme/palette.h"
#include "verification/audit_page.h"
#include "web_capture/web_capture_providers.h"
#include "widgets/after_first_frame.h"
#include "widgets/page_app_bar.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

// The service is held by this frame for as long as its export runs.
QCoro::Task<> exportWithService(std::shared_ptr<web_capture::WebConstatService> service,
                                web_capture::WebConstat record, QString languageCode) {
    // The parameters are taken by value because a coroutine keeps such copies in its frame;
    // references could dangle after the first suspension.
    co_await service->exportWebConstatPdf(std::move(record), std::move(languageCode));
}

} // namespace

AuditScreen::AuditScreen(framework::state::ProviderContainer& container, const QString& userEmail,
                         AuditScreenState::Pause pause, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("auditScreen"));
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    framework::FileSelector& fileSelector = *container.read(framework::fileSelectorProvider);
    framework::PrintingClient& printing = *container.read(framework::printingClientProvider);
    AuditScreenState::Parts parts;
    parts.gatewayOrigin = container.read(shell::ledgerGatewayOriginProvider);
    parts.localisation = &localisation;
    parts.fileSelector = &fileSelector;
    // Left empty by default, in which case the state puts a real sleep in its place.
    parts.pause = std::move(pause);
    parts.inactivityLimit = framework::settings::kLedgerGatewayInactivityLimit;
    // The container is captured by reference and must outlive the state. The service is read when
    // an export starts, not while the screen is being built.
    parts.exportReport = [&container](web_capture::WebConstat record, QString languageCode) {
        return exportWithService(container.read(web_capture::webConstatServiceProvider), std::move(record),
                                 std::move(languageCode));
    };
    m_state = new AuditScreenState(std::move(parts), this);
    // C++ does not fix which frame is built first. Either order works, as both need only m_state
    // and neither reads what the other sets.
    m_responsive = new shell::ResponsiveLayout(mobileFrame(fileSelector, printing),
                                               desktopFrame(localisation, fileSelector, printing, userEmail));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
    connect(m_state, &AuditScreenState::changed, this, &AuditScreen::updateBar);
    // No signal has reached the screen yet, so the button is matched to the state's initial flags
    // by hand.
    updateBar();
}

QWidget* AuditScreen::mobileFrame(framework::FileSelector& fileSelector,
                                  framework::PrintingClient& printing) {
    const framework::Localisation& localisation = m_state->localisation();
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("auditMobileLayout"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new framework::PageAppBar(QStringLiteral("audit"),
                                          localisation.tr("ui.audit_screen.verificateur_universel"),
                                          localisation.tr("ui.page_app_bar.retour"));
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("auditRefresh"));
    m_refresh->setText(QStringLiteral("↻"));
    m_refresh->setToolTip(localisation.tr("ui.audit_screen.nouvelle_recherche"));
    m_refresh->setAutoRaise(true);
    m_refresh->setStyleSheet(QStringLiteral("QToolButton { font-size: 20px; }"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_state->startNewSearch(); });
    bar->addTrailing(m_refresh);
    // The way back is there only when something lies under this screen.
    new framework::AfterFirstFrame(*bar, [bar] {
        // The bar has no parent yet while this function runs, so the lookup waits. If no navigator
        // is found, the button is hidden as well.
        const framework::Navigator* navigator = framework::Navigator::of(bar);
        bar->backButton()->setVisible(navigator != nullptr && navigator->canPop());
    });
    layout->addWidget(bar);
    // QWIDGETSIZE_MAX is Qt's own default maximum, so the column has no cap here and fills the
    // width between its margins.
    m_mobilePage = new AuditPage(*m_state, fileSelector, printing, QWIDGETSIZE_MAX);
    layout->addWidget(m_mobilePage, 1);
    return frame;
}

QWidget* AuditScreen::desktopFrame(const framework::Localisation& localisation,
                                   framework::FileSelector& fileSelector, framework::PrintingClient& printing,
                                   const QString& userEmail) {
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("auditDesktopLayout"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new shell::DesktopSidebar(localisation, kSidebarIndex, userEmail, false));
    m_desktopPage = new AuditPage(*m_state, fileSelector, printing, kPageMaxWidth);
    // The page takes all the width beside the sidebar; the limit of 800 px applies to the column
    // inside it, not to the page.
    row->addWidget(m_desktopPage, 1);
    return frame;
}

void AuditScreen::updateBar() {
    // Runs in the wide layout too, so the bar is already right when the window narrows. The
    // condition is the one under which the page shows its own new-search button.
    m_refresh->setVisible(m_state->archiveAnalysed || m_state->verificationFailed);
}

} // namespace quorvantis::verification

#include "moc_audit_screen.cpp"
