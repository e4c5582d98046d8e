#include "navigation/navigator.h"

#include "tasks/mounted_guard.h"

namespace quorvantis::framework {

Navigator::Navigator(PageFactory rootPage, QWidget* parent)
    : QStackedWidget(parent)
    , m_rootPage(std::move(rootPage)) {
    setObjectName(QStringLiteral("navigator"));
    add(m_rootPage(), rootRoute);
    showTop();
}

void Navigator::push(QWidget* page, const QString& name) {
    add(page, name);
    showTop();
}

void Navigator::replace(QWidget* page, const QString& name) {
    removeTop();
    add(page, name);
    showTop();
}

void Navigator::pushAndRemoveUntil(QWidget* page, const QString& name,
                                   const std::function<bool(const Route&)>& keep) {
    while (!m_routes.empty() && !keep(m_routes.back())) {
        removeTop();
    }
    add(page, name);
    showTop();
}

bool Navigator::pop() {
    if (!canPop()) {
        return false;
    }
    removeTop();
    showTop();
    return true;
}

void Navigator::popToRoot() {
    while (canPop()) {
        removeTop();
    }
    if (m_routes.front().name != QLatin1String(rootRoute)) {
        removeTop();
        add(m_rootPage(), rootRoute);
    }
    showTop();
}

Navigator* Navigator::of(const QWidget* widget) {
    for (QWidget* current = const_cast<QWidget*>(widget); current != nullptr;
         current = current->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(current)) {
            return navigator;
        }
    }
    return nullptr;
}

void Navigator::add(QWidget* page, const QString& name) {
    addWidget(page);
    m_routes.push_back({name, page});
}

void Navigator::removeTop() {
    QWidget* page = m_routes.back().page;
    m_routes.pop_back();
    removeWidget(page);
    // Deleted later: the page may be the one whose handler asked for its removal.
    MountedGuard::markRemoved(*page);
    page->hide();
    page->deleteLater();
}

void Navigator::showTop() {
    setCurrentWidget(m_routes.back().page);
    emit routesChanged();
}

} // namespace quorvantis::framework
