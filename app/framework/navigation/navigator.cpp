/*
 * Keeps a vector of routes in step with the pages of the stacked widget, the vector's last entry
 * being the screen shown. Changes go through add and removeTop and end in showTop, which announces
 * them once however many routes went. A route pushed for a result carries a promise that its
 * removal, or the navigator's destruction, fulfils, so the waiting coroutine gets an answer.
 */
#include "navigation/navigator.h"

#include "tasks/mounted_guard.h"

#include <QCoroFuture>

namespace quorvantis::framework {

Navigator::Navigator(PageFactory rootPage, QWidget* parent)
    : QStackedWidget(parent)
    , m_rootPage(std::move(rootPage)) {
    setObjectName(QStringLiteral("navigator"));
    add(m_rootPage(), rootRoute);
    showTop();
}

Navigator::~Navigator() {
    // Whoever still waits for a result gets nothing rather than a cancelled wait.
    for (const Route& route : m_routes) {
        if (route.result) {
            route.result->addResult(QVariant());
            route.result->finish();
        }
    }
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
    // keep is asked again about the new top after each removal. With "/", a and b stacked and keep
    // accepting only "/", b goes first, then a; if nothing is accepted, page becomes the sole
    // route.
    while (!m_routes.empty() && !keep(m_routes.back())) {
        removeTop();
    }
    add(page, name);
    showTop();
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget* page, const QString& name) {
    // A QPromise cannot be copied, while removeTop copies its Route, hence the shared pointer.
    auto result = std::make_shared<QPromise<QVariant>>();
    result->start();
    const QFuture<QVariant> outcome = result->future();
    add(page, name, std::move(result));
    showTop();
    co_return co_await outcome;
}

bool Navigator::pop(const QVariant& result) {
    if (!canPop()) {
        return false;
    }
    removeTop(result);
    showTop();
    return true;
}

void Navigator::popToRoot() {
    while (canPop()) {
        removeTop();
    }
    // One route is left here, whatever its name.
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

void Navigator::add(QWidget* page, const QString& name, std::shared_ptr<QPromise<QVariant>> result) {
    addWidget(page);
    m_routes.push_back({name, page, std::move(result)});
}

void Navigator::removeTop(const QVariant& result) {
    // A copy, because pop_back destroys the entry while its promise and page are still needed.
    const Route route = m_routes.back();
    QWidget* page = route.page;
    m_routes.pop_back();
    if (route.result) {
        route.result->addResult(result);
        route.result->finish();
    }
    removeWidget(page);
    // Deleted later: the page may be the one whose handler asked for its removal.
    MountedGuard::markRemoved(*page);
    page->hide();
    page->deleteLater();
}

void Navigator::showTop() {
    // Needs at least one route, so callers that may empty the stack add a page first.
    setCurrentWidget(m_routes.back().page);
    emit routesChanged();
}

} // namespace quorvantis::framework

#include "moc_navigator.cpp"
