/*
 * Builds the slot's content on show and drops it when the slot itself is hidden. The layout's
 * first item is the only record of what is built, so both handlers ask built() before acting.
 */
#include "shell/root/layout_slot.h"

#include "tasks/mounted_guard.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quorvantis::shell {

LayoutSlot::LayoutSlot(const QString& objectName, std::function<QWidget*()> build, QWidget* parent)
    : QWidget(parent)
    , m_build(std::move(build)) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* LayoutSlot::built() const {
    QLayoutItem* item = layout()->itemAt(0);
    return item != nullptr ? item->widget() : nullptr;
}

void LayoutSlot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (built() == nullptr) {
        QWidget* content = m_build();
        layout()->addWidget(content);
        // Shown with the slot, not one event later, so that the width's layout is there at once.
        content->show();
    }
}

void LayoutSlot::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    QWidget* current = built();
    // isHidden() is true only when this slot was hidden itself; when just an ancestor is hidden it
    // stays false and the content is kept.
    if (event->spontaneous() || !isHidden() || current == nullptr) {
        return;
    }
    // Leaving the layout first makes built() null at once, so the next show builds afresh even if
    // the deferred deletion has not run.
    layout()->removeWidget(current);
    current->hide();
    framework::MountedGuard::markRemoved(*current);
    current->deleteLater();
}

} // namespace quorvantis::shell

#include "moc_layout_slot.cpp"
