/*
 * Opens pages from the home and runs a follow-up once they close. openFromHome looks up the
 * navigator and the container from the calling widget, then starts a detached coroutine that
 * pushes the page, waits for its close and acts on whenClosed. openCaptureFromHome adds a billing
 * refresh before that path and fixes the follow-up to a full data refresh.
 */
#include "dashboards/open_from_home.h"

#include "billing/billing_providers.h"
#include "dashboards/refresh_home_data.h"
#include "navigation/navigator.h"
#include "notarisation/notarisation_providers.h"
#include "shell/sidebar/sidebar_entry.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"

#include <QVariant>

namespace quorvantis::dashboards {

namespace {

// The root scope outlives every page: what follows the close runs even when the home is gone by then.
QCoro::Task<> pushThenFollow(framework::Navigator* navigator, QWidget* page, QString route,
                             framework::state::ProviderContainer* container, WhenClosed whenClosed) {
    // The coroutine is suspended here until the page closes; the page's result is not used, only
    // the moment it arrives.
    [[maybe_unused]] const QVariant closed = co_await navigator->pushForResult(page, route);
    switch (whenClosed) {
    case WhenClosed::nothing:
        break;
    case WhenClosed::reloadNotarisations:
        container->notifier(notarisation::localNotarisationsProvider).reloadNotarisations();
        break;
    case WhenClosed::refreshHomeData:
        refreshHomeData(*container);
        break;
    }
}

} // namespace

// The entry is dereferenced unchecked, so index must be one that has an entry.
QString sidebarRoute(int index) {
    return QString::fromLatin1(shell::SidebarEntry::ofIndex(index)->route);
}

void openFromHome(QWidget& from, const std::function<QWidget*()>& factory, const QString& route,
                  WhenClosed whenClosed) {
    framework::Navigator* navigator = framework::Navigator::of(&from);
    framework::state::ProviderContainer* container = framework::state::ProviderContainer::of(&from);
    if (!factory || navigator == nullptr || container == nullptr) {
        return;
    }
    // The factory runs only after the checks above, so no page is built that could not be pushed.
    framework::startDetached(pushThenFollow(navigator, factory(), route, container, whenClosed));
}

void openCaptureFromHome(QWidget& from, const std::function<QWidget*()>& factory, const QString& route) {
    framework::state::ProviderContainer* container = framework::state::ProviderContainer::of(&from);
    // The same checks as in openFromHome come first, so no refresh starts when no page would open.
    if (!factory || framework::Navigator::of(&from) == nullptr || container == nullptr) {
        return;
    }
    framework::startDetached(container->notifier(billing::billingInfoProvider).refreshBillingInfo());
    openFromHome(from, factory, route, WhenClosed::refreshHomeData);
}

} // namespace quorvantis::dashboards
