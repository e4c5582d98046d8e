/*
 * Hosts the hash verifier page by giving two layout factories to a responsive container, which
 * fills the page without margins. Each slot calls its factory when it needs a layout, so neither
 * layout exists just because the screen does. Both factories draw on the same container and
 * timers, which is how state outlives a switch of layout.
 */
#include "verification/screens/hash_verifier_screen.h"

#include "shell/root/layout_slot.h"
#include "shell/root/responsive_layout.h"
#include "verification/screens/hash_verifier_desktop_layout.h"
#include "verification/screens/hash_verifier_mobile_layout.h"

#include <QVBoxLayout>

namespace quorvantis::verification {

// The factories run after this constructor may have returned, so container and timers, captured by
// reference, must outlive the screen. userEmail is captured by value because the caller's string
// may be gone by then.
HashVerifierScreen::HashVerifierScreen(framework::state::ProviderContainer& container,
                                       const QString& userEmail, framework::TimerSource& timers,
                                       QWidget* parent)
    : QWidget(parent)
    , m_mobileSlot(new shell::LayoutSlot(
          QStringLiteral("hashVerifierMobileSlot"),
          [&container, &timers] { return new HashVerifierMobileLayout(container, timers); }))
    , m_desktopSlot(
          new shell::LayoutSlot(QStringLiteral("hashVerifierDesktopSlot"), [&container, userEmail, &timers] {
              return new HashVerifierDesktopLayout(container, userEmail, timers);
          })) {
    setObjectName(QStringLiteral("hashVerifierScreen"));
    m_responsive = new shell::ResponsiveLayout(m_mobileSlot, m_desktopSlot);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
}

HashVerifierDesktopLayout* HashVerifierScreen::desktopLayout() const {
    // qobject_cast passes a null through, so an unbuilt slot yields null.
    return qobject_cast<HashVerifierDesktopLayout*>(m_desktopSlot->built());
}

HashVerifierMobileLayout* HashVerifierScreen::mobileLayout() const {
    return qobject_cast<HashVerifierMobileLayout*>(m_mobileSlot->built());
}

} // namespace quorvantis::verification

#include "moc_hash_verifier_screen.cpp"
