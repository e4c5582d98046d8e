#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace quorvantis::dashboards {

// What the home does once a page it opened is closed.
enum class WhenClosed { nothing, reloadNotarisations, refreshHomeData };

// Pushes the page that factory builds over the home of from and, once it is closed, does whenClosed.
// Nothing without a factory or outside a navigator.
void openFromHome(QWidget& from, const std::function<QWidget*()>& factory, const QString& route,
                  WhenClosed whenClosed);

// The route of the sidebar's destination of index (0 to 7), as the home names the pages it opens.
QString sidebarRoute(int index);

// A capture page: the billing information refreshed (not awaited) before it opens, the home's data
// after it is closed.
void openCaptureFromHome(QWidget& from, const std::function<QWidget*()>& factory, const QString& route);

} // namespace quorvantis::dashboards
