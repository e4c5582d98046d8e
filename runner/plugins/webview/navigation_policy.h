#pragma once

#include <QUrl>

namespace quorvantis::runner {

// Where a capture's browser may go: http and https pages and the blank start page. Local files, data and
// script addresses and every other scheme (which would hand the address to another program) are refused.
class NavigationPolicy {
public:
    // A frame inside a page may also show its inline document (an iframe's srcdoc).
    static bool allows(const QUrl& url, bool mainFrame);
};

} // namespace quorvantis::runner
