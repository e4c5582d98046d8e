/*
 * Builds the content on show and drops it when this widget itself is hidden. m_content tells both
 * handlers whether there is anything built, so repeated shows do not build twice.
 */
#include "shell/root/swapped_child.h"

#include "tasks/mounted_guard.h"

#include <QHideEvent>
#include <QVBoxLayout>

namespace quorvantis::shell {

SwappedChild::SwappedChild(const QString& objectName, Build build, QWidget* parent)
    : QWidget(parent)
    , m_build(std::move(build)) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SwappedChild::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_content == nullptr) {
        m_content = m_build();
        layout()->addWidget(m_content);
    }
}

void SwappedChild::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window minimised or covered hides spontaneously; only the layout's own swap drops the content.
    if (event->spontaneous() || !isHidden() || m_content == nullptr) {
        return;
    }
    QWidget* dropped = m_content;
    // Cleared before the deferred deletion, so that content() no longer gives the dropped widget
    // and the next show builds a new one.
    m_content = nullptr;
    layout()->removeWidget(dropped);
    dropped->hide();
    framework::MountedGuard::markRemoved(*dropped);
    // Deferred because the swap may have been started by a handler of the content itself.
    dropped->deleteLater();
}

} // namespace quorvantis::shell

#include "moc_swapped_child.cpp"
