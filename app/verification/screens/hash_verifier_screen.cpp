#include "verification/screens/hash_verifier_screen.h"

#include "shell/root/responsive_layout.h"
#include "tasks/mounted_guard.h"
#include "verification/screens/hash_verifier_desktop_layout.h"
#include "verification/screens/hash_verifier_mobile_layout.h"

#include <QEvent>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

QWidget* emptySlot(const QString& objectName) {
    auto* slot = new QWidget();
    slot->setObjectName(objectName);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

QWidget* builtIn(const QWidget& slot) {
    QLayoutItem* item = slot.layout()->itemAt(0);
    return item != nullptr ? item->widget() : nullptr;
}

} // namespace

HashVerifierScreen::HashVerifierScreen(framework::state::ProviderContainer& container,
                                       const QString& userEmail, framework::TimerSource& timers,
                                       QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_userEmail(userEmail)
    , m_timers(timers)
    , m_mobileSlot(emptySlot(QStringLiteral("hashVerifierMobileSlot")))
    , m_desktopSlot(emptySlot(QStringLiteral("hashVerifierDesktopSlot"))) {
    setObjectName(QStringLiteral("hashVerifierScreen"));
    m_mobileSlot->installEventFilter(this);
    m_desktopSlot->installEventFilter(this);
    m_responsive = new shell::ResponsiveLayout(m_mobileSlot, m_desktopSlot);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
}

HashVerifierDesktopLayout* HashVerifierScreen::desktopLayout() const {
    return qobject_cast<HashVerifierDesktopLayout*>(builtIn(*m_desktopSlot));
}

HashVerifierMobileLayout* HashVerifierScreen::mobileLayout() const {
    return qobject_cast<HashVerifierMobileLayout*>(builtIn(*m_mobileSlot));
}

QWidget* HashVerifierScreen::build(QWidget& slot) {
    if (&slot == m_desktopSlot) {
        return new HashVerifierDesktopLayout(m_container, m_userEmail, m_timers);
    }
    return new HashVerifierMobileLayout(m_container, m_timers);
}

bool HashVerifierScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* slot = qobject_cast<QWidget*>(watched);
    if (slot == m_mobileSlot || slot == m_desktopSlot) {
        QWidget* current = builtIn(*slot);
        if (event->type() == QEvent::Show && current == nullptr) {
            slot->layout()->addWidget(build(*slot));
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && slot->isHidden() &&
                   current != nullptr) {
            // Swapped out by the width: gone with its fields; late work of its own sees it removed.
            slot->layout()->removeWidget(current);
            current->hide();
            framework::MountedGuard::markRemoved(*current);
            current->deleteLater();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvantis::verification

#include "moc_hash_verifier_screen.cpp"
