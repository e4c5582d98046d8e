/*
 * Keeps two children in the same place and shows the one that fits the current width. The
 * constructor and every resize go through place(), which asks current() for the choice.
 */
#include "shell/root/responsive_layout.h"

#include <QResizeEvent>

namespace quorvantis::shell {

ResponsiveLayout::ResponsiveLayout(QWidget* mobileChild, QWidget* desktopChild, QWidget* parent)
    : QWidget(parent)
    , m_mobileChild(mobileChild)
    , m_desktopChild(desktopChild) {
    setObjectName(QStringLiteral("responsiveLayout"));
    m_mobileChild->setParent(this);
    m_desktopChild->setParent(this);
    place();
}

QWidget* ResponsiveLayout::current() const {
    return width() >= desktopMinimumWidth ? m_desktopChild : m_mobileChild;
}

QSize ResponsiveLayout::sizeHint() const {
    return current()->sizeHint();
}

QSize ResponsiveLayout::minimumSizeHint() const {
    // Taken from the narrow child even while the wide one shows, so that the wide child's minimum
    // does not stop the window from shrinking below the switch width.
    return m_mobileChild->minimumSizeHint();
}

void ResponsiveLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ResponsiveLayout::place() {
    QWidget* shown = current();
    QWidget* hidden = shown == m_mobileChild ? m_desktopChild : m_mobileChild;
    // Hidden before the other is shown, so the two are not visible together.
    hidden->hide();
    shown->setGeometry(rect());
    shown->show();
}

} // namespace quorvantis::shell

#include "moc_responsive_layout.cpp"
