#pragma once

#include <QHash>
#include <QStackedWidget>
#include <QString>
#include <functional>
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
    };

    static constexpr const char* rootRoute = "/";

    // rootPage builds the screen of "/" (the first route, and again whenever popToRoot needs it).
    explicit Navigator(PageFactory rootPage, QWidget* parent = nullptr);

    void push(QWidget* page, const QString& name = {});
    // Replaces the top screen.
    void replace(QWidget* page, const QString& name = {});
    // Pushes page after removing from the top every route for which keep is false.
    void pushAndRemoveUntil(QWidget* page, const QString& name,
                            const std::function<bool(const Route&)>& keep);
    // Removes the top screen; the last one is never removed. Returns whether one was removed.
    bool pop();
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
    void add(QWidget* page, const QString& name);
    void removeTop();
    void showTop();

    PageFactory m_rootPage;
    std::vector<Route> m_routes;
};

} // namespace quorvantis::framework
