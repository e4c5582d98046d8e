/*
 * Judges an address by its form and frame alone, keeping no state.
 */
#include "navigation_policy.h"

namespace quorvantis::runner {

bool NavigationPolicy::allows(const QUrl& url, bool mainFrame) {
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    if (scheme != QLatin1String("about")) {
        return false;
    }
    const QString page = url.path();
    // about:srcdoc has the path srcdoc, so it passes in a frame but not as the main page.
    return page == QLatin1String("blank") || (!mainFrame && page == QLatin1String("srcdoc"));
}

} // namespace quorvantis::runner
