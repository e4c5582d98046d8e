#include "new_window_page.h"

#include "navigation_policy.h"

#include <QTimer>

namespace quorvantis::runner {

NewWindowPage::NewWindowPage(QWebEnginePage& opener)
    : QWebEnginePage(opener.profile(), &opener)
    , m_opener(opener) {}

bool NewWindowPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (!isMainFrame) {
        return false;
    }
    // A new window starts blank before it is sent where it was opened for.
    if (url == QUrl(QStringLiteral("about:blank"))) {
        return true;
    }
    if (NavigationPolicy::allows(url, true)) {
        // Not from inside the engine's own callback.
        QTimer::singleShot(0, &m_opener, [opener = &m_opener, url] { opener->load(url); });
    }
    deleteLater();
    return false;
}

} // namespace quorvantis::runner

#include "moc_new_window_page.cpp"
