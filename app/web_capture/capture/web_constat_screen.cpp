#include "web_capture/capture/web_constat_screen.h"

#include "identity/identity_providers.h"
#include "localisation/localisation_provider.h"
#include "shell/root/responsive_layout.h"
#include "shell/root/swapped_child.h"
#include "state/provider_container.h"
#include "web_capture/capture/web_constat_desktop_layout.h"
#include "web_capture/capture/web_constat_mobile_layout.h"
#include "web_capture/capture_session_providers.h"

#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

// A finished capture is not carried on: its pages and result are stored, and new pages added to it
// could never be finalised again without mixing two captures.
void startAfresh(framework::state::ProviderContainer& container) {
    if (container.read(webConstatProvider).phase == WebConstatPhase::done) {
        container.notifier(webConstatProvider).startNewCapture();
    }
}

} // namespace

WebConstatScreen::WebConstatScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("webConstatScreen"));
    startAfresh(container);
    const QString mnemonic =
        container.read(identity::identityServiceProvider)->readUserMnemonic().value_or(QString());
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    m_mobile = new shell::SwappedChild(QStringLiteral("webConstatMobileSlot"),
                                       [&localisation] { return new WebConstatMobileLayout(localisation); });
    m_desktop = new shell::SwappedChild(QStringLiteral("webConstatDesktopSlot"), [&container, mnemonic] {
        return new WebConstatDesktopLayout(container, mnemonic);
    });
    m_responsive = new shell::ResponsiveLayout(m_mobile, m_desktop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
}

WebConstatDesktopLayout* WebConstatScreen::desktopLayout() const {
    return qobject_cast<WebConstatDesktopLayout*>(m_desktop->content());
}

WebConstatMobileLayout* WebConstatScreen::mobileLayout() const {
    return qobject_cast<WebConstatMobileLayout*>(m_mobile->content());
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_screen.cpp"
