#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPromise>
#include <QStackedWidget>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace quorvantis::framework {

// The stack of screens, with "/" as the root route. The top screen is shown; those below stay alive
// (and keep their state) until they are removed, which deletes them.
class Navigator : public QStackedWidget {
    Q_OBJECT

public:
    using PageFactory = std::function<QWidget*()>;
    struct Route {
        QString name;
        QWidget* page;
        // Set for a route pushed for a result; fulfilled when the route is removed.
        std::shared_ptr<QPromise<QVariant>> result = {};
    };

    static constexpr const char* rootRoute = "/";

    // rootPage builds the screen of "/" (the first route, and again whenever popToRoot needs it).
    explicit Navigator(PageFactory rootPage, QWidget* parent = nullptr);
    ~Navigator() override;

    void push(QWidget* page, const QString& name = {});
    // Pushes page and gives what it is popped with (nothing when it is removed in another way).
    QCoro::Task<QVariant> pushForResult(QWidget* page, const QString& name = {});
    // Replaces the top screen.
    void replace(QWidget* page, const QString& name = {});
    // Pushes page after removing from the top every route for which keep is false.
    void pushAndRemoveUntil(QWidget* page, const QString& name,
                            const std::function<bool(const Route&)>& keep);
    // Removes the top screen with an optional result; the last one is never removed. Returns whether
    // one was removed.
    bool pop(const QVariant& result = {});
    // The same, asked by a back gesture or the window's back key.
    bool maybePop() { return pop(); }
    bool canPop() const { return m_routes.size() > 1; }
    // Back to the first route; when it is not "/", "/" replaces the whole stack.
    void popToRoot();

    const std::vector<Route>& routes() const { return m_routes; }
    QWidget* top() const { return m_routes.empty() ? nullptr : m_routes.back().page; }

    // The navigator that holds widget (or one of its ancestors), or null.
    static Navigator* of(const QWidget* widget);

signals:
    void routesChanged();

private:
    void add(QWidget* page, const QString& name, std::shared_ptr<QPromise<QVariant>> result = {});
    void removeTop(const QVariant& result = {});
    void showTop();

    PageFactory m_rootPage;
    std::vector<Route> m_routes;
};

} // namespace quorvantis::framework
